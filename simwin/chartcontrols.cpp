/*
 * Builds the widgets that set a strip chart's time span, error scale and saved picture size, and
 * ties them to a chart. The constructor makes the widgets; Attach then connects them to the chart
 * and hands back a pause button. The error scale goes straight to the chart, while a new span
 * leaves through this object's own signal. The picture size is only read on request.
 */
#include "chartcontrols.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QSpinBox>
#include <QToolButton>
#include <optional>

#include "chartscale.h"
#include "samplerecord.h"
#include "simtexts.h"
#include "stripchart.h"

namespace {

// The fixed half ranges offered for the error strip, in codes.
constexpr int ERROR_RANGES[] = {1, 2, 5, 10, 20, 50, 128};
// The picture sizes offered for "Сохранить график…": a slide, a page, a
// screen, a print.
const QSize PICTURE_SIZES[] = {{800, 500}, {1280, 800}, {1600, 1000}, {1920, 1200}, {3200, 2000}};

}  // namespace

TChartControls::TChartControls(QObject* parent) : QObject(parent) {
    FSpan = new QSpinBox;
    FSpan->setObjectName(QStringLiteral("Span"));
    // The range comes before the value, which would otherwise be clamped to the spin box's default
    // maximum of 99.
    FSpan->setRange(SHORTEST_SPAN_SECONDS, LONGEST_SPAN_SECONDS);
    FSpan->setValue(static_cast<int>(TSampleRecord::DEFAULT_SPAN.count()));
    FSpan->setSuffix(TSimText::tr(" с"));
    // Typing 120 reports one change when the entry is finished, not 1, 12 and 120 in turn.
    FSpan->setKeyboardTracking(false);
    // Connected after the default is set, so construction itself reports no span change.
    connect(FSpan, &QSpinBox::valueChanged, this, &TChartControls::SpanChanged);
    BuildGroup();
    SetToolTips();
}

void TChartControls::BuildGroup() {
    // The error strip's scale: following the error in view, or fixed so
    // that two moments, two runs or two pictures compare at a glance.
    FErrorRange = new QComboBox;
    FErrorRange->setObjectName(QStringLiteral("ErrorRange"));
    // The 0 stored here marks the automatic scale; Attach turns it into an empty optional.
    FErrorRange->addItem(TSimText::tr("авто"), 0);
    for (const int codes : ERROR_RANGES) FErrorRange->addItem(QStringLiteral("± %1").arg(codes), codes);

    FPictureSize = new QComboBox;
    FPictureSize->setObjectName(QStringLiteral("PictureSize"));
    for (const QSize& size : PICTURE_SIZES) {
        FPictureSize->addItem(QStringLiteral("%1 × %2").arg(size.width()).arg(size.height()), size);
        // The entry just added is the last, hence count − 1. If no size matched, the first entry
        // would stay selected.
        if (size == CHART_PICTURE_SIZE) FPictureSize->setCurrentIndex(FPictureSize->count() - 1);
    }

    // In the settings column, which scrolls: a row under the chart would
    // cost the chart its height on a small screen.
    FGroup = new QGroupBox(TSimText::tr("График"));
    auto* form = new QFormLayout(FGroup);
    form->addRow(TSimText::tr("Шкала ошибки, коды"), FErrorRange);
    form->addRow(TSimText::tr("Размер рисунка"), FPictureSize);
}

void TChartControls::SetToolTips() {
    FSpan->setToolTip(TSimText::tr("Сколько последних секунд показывает график, с (%1…%2)")
                          .arg(SHORTEST_SPAN_SECONDS)
                          .arg(LONGEST_SPAN_SECONDS));
    FPictureSize->setToolTip(TSimText::tr("Размер рисунка графика в точках: ширина × высота"));
    FErrorRange->setToolTip(
        TSimText::tr("Шкала полосы ошибки: «авто» следует за ошибкой на графике, число закрепляет её, "
                     "чтобы сравнивать моменты, прогоны и рисунки"));
}

int TChartControls::SpanSeconds() const { return FSpan->value(); }

// A value outside the box's range is clamped, and SpanChanged follows only if the value really
// changes.
void TChartControls::SetSpanSeconds(int seconds) { FSpan->setValue(seconds); }

QSize TChartControls::PictureSize() const { return FPictureSize->currentData().toSize(); }

QToolButton* TChartControls::Attach(TStripChart* chart) {
    // The chart is the connection's context, so the lambda is no longer called once the chart is
    // gone. It runs on a change of choice, not on attaching: "± 5" then passes 5.0.
    connect(FErrorRange, &QComboBox::currentIndexChanged, chart, [this, chart] {
        const int codes = FErrorRange->currentData().toInt();
        chart->SetErrorRange(codes > 0 ? std::optional<double>(codes) : std::nullopt);
    });
    // A span changed on the chart shows in the box and goes out again as SpanChanged. Setting the
    // box to the value it already has emits nothing, which ends the round trip.
    connect(chart, &TStripChart::SpanChanged, FSpan, &QSpinBox::setValue);
    // Made without a parent, so placing and owning the button falls to the caller.
    auto* pause = new QToolButton;
    pause->setObjectName(QStringLiteral("Pause"));
    // The button triggers the chart's own action and mirrors its checked state, so no separate
    // pause state is kept here.
    pause->setDefaultAction(chart->PauseAction());
    chart->setToolTip(TSimText::tr(
        "Сверху цель, выходной и опорный код, а при инерции или задержке и величина объекта (коды слева, "
        "вольты справа), под ним ошибка слежения (код − цель) "
        "с краями зоны, внизу линии Pin10 и Pin11; справа текущий момент. Колесо над осью времени меняет окно"));
    pause->setToolTip(
        TSimText::tr("Остановить график; на остановленном графике щелчок показывает время, цель, "
                     "код и ошибку в этой точке, перетаскивание и клавиши ← → двигают его, "
                     "Home возвращает к моменту паузы"));
    return pause;
}
