/*
 * Shows the tracking figures that the recorder counts, as one block of text with a box to pick
 * their span and a button to restart them. The box, a new chart span and the button each tell the
 * recorder what to count and then redraw through Show, while Frame redraws at a slower, steady
 * pace. Show pulls fresh figures from the recorder each time and turns them into text, so the
 * panel stores none itself. What it does keep is the chart's span and a frame counter. The box's
 * current index is the single source for what is covered, both for the recorder and for Cover.
 */
#include "qualitypanel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "looprecorder.h"
#include "simtexts.h"
#include "steadylabels.h"

namespace {

// The quality figures are shown about four times a second.
constexpr int FRAMES_PER_FIGURES = 8;

}  // namespace

TQualityPanel::TQualityPanel(TLoopRecorder& recorder,
                             std::function<std::optional<TLateTickFigures>(double spanSeconds)> lateTicks,
                             QObject* parent)
    : QObject(parent), FRecorder(recorder), FLateTicks(std::move(lateTicks)) {
    FFigures = new QLabel;
    FFigures->setObjectName(QStringLiteral("QualityFigures"));
    FFigures->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Wrapped to the settings column's width: the figures must not widen it.
    // New figures four times a second lay the column out again only when
    // they take another height.
    FFiguresPanel = new TSteadyWrappedLabel(FFigures);
    FReset = new QPushButton(TSimText::tr("Сброс"));
    FReset->setObjectName(QStringLiteral("ResetQuality"));
    connect(FReset, &QPushButton::clicked, this, &TQualityPanel::Restart);
    FOver = new QComboBox;
    FOver->setObjectName(QStringLiteral("QualityOver"));
    FOver->addItems({TSimText::tr("за отрезок графика"), TSimText::tr("за всю запись")});
    // Connected only after the items are added: filling an empty combo box moves its index from -1
    // to 0 and emits this signal, which would hand the recorder the chart span while that is still
    // zero.
    connect(FOver, &QComboBox::currentIndexChanged, this, [this] {
        FRecorder.SetQualitySpan(Span());
        Show();
    });
    FGroup = new QGroupBox(TSimText::tr("Качество слежения"));
    // The widgets were made without a parent; adding them to this layout makes them children of
    // the group, which then deletes them.
    auto* layout = new QVBoxLayout(FGroup);
    layout->addWidget(FOver);
    layout->addWidget(FFiguresPanel);
    layout->addWidget(FReset, 0, Qt::AlignLeft);
    SetToolTips();
}

void TQualityPanel::SetToolTips() {
    FFigures->setToolTip(TSimText::tr(
        "Как точно код следует за целью на отрезке графика: средняя, среднеквадратичная и наибольшая ошибка "
        "(код − цель) в кодах и мВ, доля времени в зоне, шаги и развороты в секунду, запаздывание кода за целью "
        "(меньше нуля: код опережает цель; ищется в пределах "
        "половины кратчайшего периода цели, «—» — если его не определить)"));
    FReset->setToolTip(TSimText::tr("Начать подсчёт качества слежения заново"));
    FOver->setToolTip(
        TSimText::tr("За какое время считать показатели: за отрезок, который показывает график, или за всю запись "
                     "(с последнего «Сброс», новой зоны или новой записи). Файл показателей при сохранении CSV "
                     "называет выбранное в столбце figures_over"));
}

// Index 1 is the second item added in the constructor, so the order of the items there and this
// number must change together.
bool TQualityPanel::OverRecord() const { return FOver->currentIndex() == 1; }

TFiguresCover TQualityPanel::Cover() const {
    return {OverRecord() ? TFiguresCover::TOver::Record : TFiguresCover::TOver::Chart};
}

// Both spans widen to milliseconds without loss, the whole-record one to 72,000,000 ms.
std::chrono::milliseconds TQualityPanel::Span() const {
    if (OverRecord()) return WHOLE_RECORD_SPAN;
    return FChartSpan;
}

// The span is stored even while the whole record is chosen, so that switching the box back hands
// the recorder the chart's current span and not an old one.
void TQualityPanel::SetChartSpan(std::chrono::seconds span) {
    FChartSpan = span;
    if (!OverRecord()) FRecorder.SetQualitySpan(Span());
    Show();
}

void TQualityPanel::Restart() {
    FRecorder.RestartFigures();
    Show();
}

// Seven calls only count and the eighth redraws. A redraw from elsewhere leaves the counter alone,
// so the next one may follow it in fewer than eight frames.
void TQualityPanel::Frame() {
    if (++FFramesSinceShown < FRAMES_PER_FIGURES) return;
    FFramesSinceShown = 0;
    Show();
}

void TQualityPanel::Show() {
    const TQualityFigures f = FRecorder.Figures();
    // With no samples there is nothing to average, so the text says so and no zeros pass for a
    // perfect result.
    if (f.Samples == 0) {
        FFiguresPanel->SetText(TSimText::tr("нет данных"));
        return;
    }
    // Figures as an axis shows them: no group separator.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const auto codes = [&locale](double value) { return locale.toString(value, 'f', 2); };
    // An error is a difference of codes, so a plain factor turns it into millivolts and no offset
    // is needed.
    const auto millivolts = [&locale](double codesValue) {
        return locale.toString(codesValue * lpt::TLptPlant::MILLIVOLTS_PER_CODE, 'f', 0);
    };
    const QString range = locale.toString(f.LagSearchMs / 1000, 'f', 2);
    // This text stays when there is no lag and the reason is neither of the two tested below.
    QString lag = TSimText::tr("— (цель стоит)");
    if (f.HasLag) {
        lag = TSimText::tr("%1 с (искали в ±%2 с)").arg(locale.toString(f.LagMs / 1000, 'f', 2), range);
    } else if (f.NoLag == TNoLag::SearchLimit) {
        lag = TSimText::tr("— (лучший сдвиг на краю поиска, ±%1 с)").arg(range);
    } else if (f.NoLag == TNoLag::SpanTooShort) {
        lag = TSimText::tr("— (отрезок короток: лучший сдвиг на ±%1 с)").arg(range);
    }
    // The first arg call fills %1 to %9 in one pass; the second fills the lowest markers left, %10
    // with the reversals and %11 with the lag. A new figure in the middle means renumbering the
    // markers and moving the arguments along with them.
    FFiguresPanel->SetText(TSimText::tr("за %1 с\nошибка, коды: средняя %2, СКО %3, наибольшая %4\n"
                                        "ошибка, мВ: средняя %5, СКО %6, наибольшая %7\n"
                                        "в зоне %8 %\nшагов %9 в с, разворотов %10 в с\nзапаздывание %11")
                               .arg(locale.toString(f.SpanSeconds, 'f', 1), codes(f.MeanAbsError), codes(f.RmsError),
                                    codes(f.MaxAbsError), millivolts(f.MeanAbsError), millivolts(f.RmsError),
                                    millivolts(f.MaxAbsError), locale.toString(f.InBandPercent, 'f', 1),
                                    locale.toString(f.StepsPerSecond, 'f', 1))
                               .arg(locale.toString(f.ReversalsPerSecond, 'f', 1), lag) +
                           LateTicksLine(locale, f.SpanSeconds));
}

// The line brings its own leading newline, so an empty result leaves no blank line under the
// figures. An unset FLateTicks is tested first because calling an empty std::function throws.
QString TQualityPanel::LateTicksLine(const QLocale& locale, double spanSeconds) const {
    const std::optional<TLateTickFigures> late = FLateTicks ? FLateTicks(spanSeconds) : std::nullopt;
    if (!late) return {};
    if (late->Late == 0) return u'\n' + TSimText::tr("тактов с опозданием нет");
    return u'\n' + TSimText::tr("тактов с опозданием %1, ожидание до %2 мс")
                       .arg(locale.toString(static_cast<qlonglong>(late->Late)),
                            locale.toString(lpt::Milliseconds(late->LongestWait), 'f', 1));
}
