#include "simwindow.h"

#include <QCheckBox>
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>
#include <QPen>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>
#include <iterator>
#include <memory>
#include <optional>

#include "chartpicture.h"
#include "chartscale.h"
#include "csvsaver.h"
#include "csvsavedialog.h"
#include "elidedlabel.h"
#include "erasequestion.h"
#include "focusedwheel.h"
#include "framelimiter.h"
#include "helpwindow.h"
#include "savefailurebox.h"
#include "savetarget.h"
#include "lptregisters.h"
#include "samplecsv.h"
#include "steadylabels.h"
#include "stripchart.h"
#include "studentdialog.h"

namespace {

using lpt::TLineOverride;
using lpt::TTargetMotion;

// The quality figures are shown about four times a second.
constexpr int FRAMES_PER_FIGURES = 8;
// The fixed half ranges offered for the error strip, in codes.
constexpr int ERROR_RANGES[] = {1, 2, 5, 10, 20, 50, 128};
// The picture sizes offered for "Сохранить график…": a slide, a page, a
// screen, a print.
const QSize PICTURE_SIZES[] = {{800, 500}, {1280, 800}, {1600, 1000}, {1920, 1200}, {3200, 2000}};
// The gap between the main window's frame and this one.
constexpr int GAP_BESIDE_MAIN = 8;
constexpr int WINDOW_WIDTH = 1000;
constexpr int WINDOW_HEIGHT = 660;
constexpr int WINDOW_MARGIN = 4;

// The seed box's range; the command line takes no larger seed.
constexpr int LARGEST_SEED = static_cast<int>(lpt::PLANT_SETTING_RANGES.Seed.High);

const char TITLE[] = QT_TRANSLATE_NOOP("TSimWindow", "Имитатор");
const char SAVE_STATUS_HINT[] =
    QT_TRANSLATE_NOOP("TSimWindow", "Итог последнего сохранения: сколько строк и в какой файл");
const char SIMULATED_MARK[] = QT_TRANSLATE_NOOP("TSimWindow", "Имитация: порт не настоящий");
#ifndef PROJECT1_HAVE_SVG
const char NO_SVG_NOTE[] =
    QT_TRANSLATE_NOOP("TSimWindow", "SVG в этой сборке программы нет: график записывается только в PNG");
#endif

struct TMotionItem {
    TTargetMotion Motion;
    const char* Text;
};
const TMotionItem MOTIONS[] = {{TTargetMotion::Still, QT_TRANSLATE_NOOP("TSimWindow", "покой")},
                               {TTargetMotion::Drift, QT_TRANSLATE_NOOP("TSimWindow", "дрейф")},
                               {TTargetMotion::Sine, QT_TRANSLATE_NOOP("TSimWindow", "синус")},
                               {TTargetMotion::RandomWalk, QT_TRANSLATE_NOOP("TSimWindow", "случайное блуждание")},
                               {TTargetMotion::Steps, QT_TRANSLATE_NOOP("TSimWindow", "ступеньки")}};

struct TOverrideItem {
    TLineOverride Override;
    const char* Text;
};
const TOverrideItem OVERRIDES[] = {{TLineOverride::None, QT_TRANSLATE_NOOP("TSimWindow", "от датчика")},
                                   {TLineOverride::High, QT_TRANSLATE_NOOP("TSimWindow", "высокий")},
                                   {TLineOverride::Low, QT_TRANSLATE_NOOP("TSimWindow", "низкий")}};

// A number box that holds `decimals` decimals and shows them all, less the
// trailing zeros beyond `shown`: a slow drift of 0.0004 V/s reads as such,
// and what the box shows is the value it holds and gives the plant.
class TPreciseBox : public QDoubleSpinBox {
public:
    TPreciseBox(int decimals, int shown) : FShown(shown) { setDecimals(decimals); }

    QString textFromValue(double value) const override {
        QString text = locale().toString(value, 'f', decimals());
        const QChar point = locale().decimalPoint().front();
        const qsizetype dot = text.indexOf(point);
        if (dot < 0) return text;
        qsizetype end = text.size();
        while (end > dot + 1 + FShown && text[end - 1] == u'0') --end;
        if (end == dot + 1) --end;
        text.truncate(end);
        if (!isGroupSeparatorShown()) text.remove(locale().groupSeparator());
        return text;
    }

private:
    int FShown;
};

// Decimals held: volts to the microvolt, millivolts to the microvolt,
// seconds to the millisecond, the speed factor to a ten-thousandth, the lag
// to the microsecond.
constexpr int VOLT_DECIMALS = 6;
constexpr int MILLIVOLT_DECIMALS = 3;
constexpr int SECOND_DECIMALS = 3;
constexpr int FACTOR_DECIMALS = 4;
constexpr int MILLISECOND_DECIMALS = 3;

// The band and the noise are shown in millivolts.
lpt::TSettingRange Millivolts(const lpt::TSettingRange& volts) {
    return {volts.Low * lpt::TDac::MILLIVOLTS_PER_VOLT, volts.High * lpt::TDac::MILLIVOLTS_PER_VOLT, "mV"};
}

QDoubleSpinBox* NumberBox(const lpt::TSettingRange& range, double step, int decimals, int shown,
                          const QString& suffix) {
    auto* box = new TPreciseBox(decimals, shown);
    box->setRange(range.Low, range.High);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    box->setKeyboardTracking(false);
    return box;
}

QComboBox* OverrideBox() {
    auto* box = new QComboBox;
    for (const auto& item : OVERRIDES) box->addItem(TSimWindow::tr(item.Text), static_cast<int>(item.Override));
    return box;
}

QString LineText(const char* name, bool high) {
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(name),
                                        high ? TSimWindow::tr("1 (высокий)") : TSimWindow::tr("0 (низкий)"));
}

// What the lines say and what the main window's loop does with them in the
// mode it is in: a continuous loop steps at every tick while a line is low;
// an armed single-pulse loop makes one step a tick after a departure (both
// lines low read as Pin10's); a spent one makes none until the lines rest.
QString LineStateText(lpt::TSensorState state, TTrackingState tracking) {
    if (state == lpt::TSensorState::InStep) return TSimWindow::tr("линии в покое: шага нет");
    switch (tracking) {
        case TTrackingState::Off:
            return TSimWindow::tr("слежение выключено: шага нет");
        case TTrackingState::PulseSpent:
            return TSimWindow::tr("импульс израсходован до покоя линий");
        case TTrackingState::PulseArmed:
            if (state == lpt::TSensorState::StepDown) return TSimWindow::tr("Pin11 низкий: один шаг вниз");
            return state == lpt::TSensorState::StepUp ? TSimWindow::tr("Pin10 низкий: один шаг вверх")
                                                      : TSimWindow::tr("обе линии низкие: один шаг вверх");
        case TTrackingState::Continuous:
            break;
    }
    switch (state) {
        case lpt::TSensorState::BothLow:
            return TSimWindow::tr("обе линии низкие: шага нет");
        case lpt::TSensorState::StepUp:
            return TSimWindow::tr("Pin10 низкий: шаг вверх");
        case lpt::TSensorState::StepDown:
            return TSimWindow::tr("Pin11 низкий: шаг вниз");
        case lpt::TSensorState::InStep:
            break;
    }
    return {};
}

// Every text the lines' label may show.
QStringList LineStateTexts() {
    QStringList texts;
    for (const TTrackingState tracking :
         {TTrackingState::Off, TTrackingState::Continuous, TTrackingState::PulseArmed, TTrackingState::PulseSpent}) {
        for (const lpt::TSensorState state : {lpt::TSensorState::InStep, lpt::TSensorState::BothLow,
                                              lpt::TSensorState::StepUp, lpt::TSensorState::StepDown}) {
            const QString text = LineStateText(state, tracking);
            if (!texts.contains(text)) texts << text;
        }
    }
    return texts;
}

QString PlaceText(lpt::TBandPlace place) {
    switch (place) {
        case lpt::TBandPlace::Below:
            return TSimWindow::tr("величина ниже зоны");
        case lpt::TBandPlace::Inside:
            return TSimWindow::tr("величина в зоне");
        case lpt::TBandPlace::Above:
            return TSimWindow::tr("величина выше зоны");
    }
    return {};
}

// A high line green, a low one red. The palette, not a style sheet: the
// lines may change at every frame, and a style sheet re-polishes the label.
const QColor LINE_HIGH_COLOUR(0xb8, 0xf0, 0xb8);
const QColor LINE_LOW_COLOUR(0xf0, 0xb8, 0xb8);
constexpr int LINE_LABEL_MARGIN = 2;

void PaintLine(QLabel* label, bool high) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, high ? LINE_HIGH_COLOUR : LINE_LOW_COLOUR);
    label->setPalette(palette);
}

// The settings scroll rather than make the window larger than a small screen
// (or one with large fonts): up and down, and sideways only where the window
// is narrower than they are.
// Its width asks for room for the vertical scroll bar beside the settings,
// so that the bar does not push them under a sideways one where the window
// is wide enough.
class TSettingsScrollArea : public QScrollArea {
public:
    QSize sizeHint() const override {
        return QScrollArea::sizeHint() + QSize(verticalScrollBar()->sizeHint().width(), 0);
    }
};

QScrollArea* ScrollingColumn(QWidget* column) {
    auto* area = new TSettingsScrollArea;
    area->setObjectName(QStringLiteral("SettingsScroll"));
    area->setWidget(column);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Never narrower than the settings: a box or a label cut at the edge
    // would have to be scrolled to sideways.
    area->setMinimumWidth(column->minimumSizeHint().width() + area->verticalScrollBar()->sizeHint().width());
    area->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    return area;
}

}  // namespace

QRect PlaceBeside(const QRect& main, const QSize& size, const QSize& least, const QRect& room, int gap) {
    const int right = room.right() - main.right() - gap;
    const int left = main.left() - room.left() - gap;
    const int below = room.bottom() - main.bottom() - gap;
    const auto fitted = [&](int width, int height) {
        return QSize(std::clamp(width, least.width(), std::max(least.width(), size.width())),
                     std::clamp(height, least.height(), std::max(least.height(), size.height())));
    };
    // The sides with room for the least size, in the order of preference.
    std::vector<QRect> sides;
    if (right >= least.width() && room.height() >= least.height()) {
        sides.emplace_back(QPoint(main.right() + 1 + gap, main.top()), fitted(right, room.height()));
    }
    if (left >= least.width() && room.height() >= least.height()) {
        const QSize fit = fitted(left, room.height());
        sides.emplace_back(QPoint(main.left() - gap - fit.width(), main.top()), fit);
    }
    if (below >= least.height()) {
        // Below, the height is short: the whole width goes to the chart.
        sides.emplace_back(QPoint(room.left(), main.bottom() + 1 + gap),
                           QSize(std::max(least.width(), room.width()), fitted(room.width(), below).height()));
    }
    const auto area = [](const QRect& r) { return qint64(r.width()) * r.height(); };
    QRect place;
    if (const auto whole = std::find_if(sides.begin(), sides.end(),
                                        [&](const QRect& side) { return side.size().expandedTo(size) == side.size(); });
        whole != sides.end()) {
        // The first side with room for the whole window.
        place = *whole;
    } else if (!sides.empty()) {
        // Else the side that gives it the most room.
        place = *std::max_element(sides.begin(), sides.end(),
                                  [&](const QRect& a, const QRect& b) { return area(a) < area(b); });
    } else {
        const QSize fit = fitted(room.width(), room.height());
        place = QRect(QPoint(room.right() + 1 - fit.width(), room.top()), least.expandedTo(fit));
    }
    // Within the room: up from the bottom edge, and left from the right.
    if (place.bottom() > room.bottom()) place.moveBottom(room.bottom());
    if (place.top() < room.top()) place.moveTop(room.top());
    if (place.right() > room.right()) place.moveRight(room.right());
    if (place.left() < room.left()) place.moveLeft(room.left());
    return place;
}

QRect FillSide(const QRect& main, const QRect& place, const QRect& room, int gap) {
    if (place.left() > main.right()) {
        const int left = std::max(room.left(), main.right() + 1 + gap);
        return {QPoint(left, room.top()), QPoint(std::max(room.right(), place.right()), room.bottom())};
    }
    if (place.right() < main.left()) {
        const int right = std::min(room.right(), main.left() - 1 - gap);
        return {QPoint(std::min(room.left(), place.left()), room.top()), QPoint(right, room.bottom())};
    }
    if (place.top() > main.bottom()) {
        const int top = std::max(room.top(), main.bottom() + 1 + gap);
        return {QPoint(room.left(), top), QPoint(room.right(), std::max(room.bottom(), place.bottom()))};
    }
    return place;
}

TSimWindow::TSimWindow(lpt::TLptPlant& plant, std::function<QString()> referenceText, QWidget* parent)
    : QWidget(parent), FPlant(plant), FRecorder(plant, std::move(referenceText)), FTimeBase(ProgramTimeBase()) {
    setObjectName(QStringLiteral("SimWindow"));
    setWindowTitle(tr(TITLE));
    // The program still ends when the main window closes, and the main
    // window keeps the focus it had.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(WINDOW_WIDTH, WINDOW_HEIGHT);
    // Drawn as the main window is: at the display's rate, whatever the
    // plant's and the line labels' rate of change.
    new TFrameLimiter(this);
    BuildControls();
    BuildChart();
    // The settings column is scrolled with the wheel over its boxes: a box
    // changes its setting by the wheel only once clicked into.
    TFocusedWheel::GuardBoxes(this);
    SetToolTips();
    ApplySpan();
    ShowSettings(FPlant.Settings());

    FFrameTimer = new QTimer(this);
    FFrameTimer->setInterval(FRAME_INTERVAL_MS);
    connect(FFrameTimer, &QTimer::timeout, this, &TSimWindow::Refresh);
    FFrameTimer->start();
    Refresh();
}

TSimWindow::~TSimWindow() = default;

QGroupBox* TSimWindow::BuildTargetGroup() {
    constexpr lpt::TPlantSettingRanges R = lpt::PLANT_SETTING_RANGES;
    FMotion = new QComboBox;
    FMotion->setObjectName(QStringLiteral("Motion"));
    for (const auto& item : MOTIONS) FMotion->addItem(tr(item.Text), static_cast<int>(item.Motion));
    FCentre = NumberBox(R.CentreVolts, 0.02, VOLT_DECIMALS, 3, TSimWindow::tr(" В"));
    FCentre->setObjectName(QStringLiteral("Centre"));
    FDrift = NumberBox(R.DriftVoltsPerSecond, 0.01, VOLT_DECIMALS, 3, TSimWindow::tr(" В/с"));
    FDrift->setObjectName(QStringLiteral("Drift"));
    FAmplitude = NumberBox(R.SineAmplitudeVolts, 0.05, VOLT_DECIMALS, 3, TSimWindow::tr(" В"));
    FAmplitude->setObjectName(QStringLiteral("Amplitude"));
    FSinePeriod = NumberBox(R.SinePeriodSeconds, 1, SECOND_DECIMALS, 1, TSimWindow::tr(" с"));
    FSinePeriod->setObjectName(QStringLiteral("SinePeriod"));
    FWalkStep = NumberBox(R.WalkStepVolts, 0.005, VOLT_DECIMALS, 3, TSimWindow::tr(" В"));
    FWalkStep->setObjectName(QStringLiteral("WalkStep"));
    FStepHeight = NumberBox(R.StepHeightVolts, 0.05, VOLT_DECIMALS, 3, TSimWindow::tr(" В"));
    FStepHeight->setObjectName(QStringLiteral("StepHeight"));
    FStepPeriod = NumberBox(R.StepPeriodSeconds, 1, SECOND_DECIMALS, 1, TSimWindow::tr(" с"));
    FStepPeriod->setObjectName(QStringLiteral("StepPeriod"));
    FSpeed = NumberBox(R.Speed, 0.5, FACTOR_DECIMALS, 2, QStringLiteral(" ×"));
    FSpeed->setObjectName(QStringLiteral("Speed"));
    FSeed = new QSpinBox;
    FSeed->setObjectName(QStringLiteral("Seed"));
    FSeed->setRange(static_cast<int>(R.Seed.Low), LARGEST_SEED);
    FSeed->setKeyboardTracking(false);

    auto* target = new QGroupBox(TSimWindow::tr("Цель"));
    auto* targetForm = new QFormLayout(target);
    targetForm->addRow(TSimWindow::tr("Движение"), FMotion);
    targetForm->addRow(TSimWindow::tr("Центр"), FCentre);
    targetForm->addRow(TSimWindow::tr("Дрейф"), FDrift);
    targetForm->addRow(TSimWindow::tr("Амплитуда"), FAmplitude);
    targetForm->addRow(TSimWindow::tr("Период синуса"), FSinePeriod);
    targetForm->addRow(TSimWindow::tr("Шаг блуждания"), FWalkStep);
    targetForm->addRow(TSimWindow::tr("Высота ступени"), FStepHeight);
    targetForm->addRow(TSimWindow::tr("Период ступеней"), FStepPeriod);
    targetForm->addRow(TSimWindow::tr("Скорость"), FSpeed);
    targetForm->addRow(TSimWindow::tr("Зерно"), FSeed);
    return target;
}

QGroupBox* TSimWindow::BuildSensorGroup() {
    constexpr lpt::TPlantSettingRanges R = lpt::PLANT_SETTING_RANGES;
    FBand = NumberBox(Millivolts(R.DeadBandVolts), 5, MILLIVOLT_DECIMALS, 1, TSimWindow::tr(" мВ"));
    FBand->setObjectName(QStringLiteral("DeadBand"));
    FNoise = NumberBox(Millivolts(R.NoiseVolts), 5, MILLIVOLT_DECIMALS, 1, TSimWindow::tr(" мВ"));
    FNoise->setObjectName(QStringLiteral("Noise"));
    FLag = NumberBox(R.LagMilliseconds, 5, MILLISECOND_DECIMALS, 0, TSimWindow::tr(" мс"));
    FLag->setObjectName(QStringLiteral("Lag"));
    // The delay in the whole milliseconds the plant takes.
    FDelay = new QSpinBox;
    FDelay->setObjectName(QStringLiteral("Delay"));
    FDelay->setRange(static_cast<int>(R.DelayMilliseconds.Low), static_cast<int>(R.DelayMilliseconds.High));
    FDelay->setSingleStep(5);
    FDelay->setSuffix(TSimWindow::tr(" мс"));
    FDelay->setKeyboardTracking(false);
    FPulseMode = new QCheckBox(TSimWindow::tr("импульсами"));
    FPulseMode->setObjectName(QStringLiteral("PulseMode"));
    FPulseLength = new QSpinBox;
    FPulseLength->setRange(static_cast<int>(R.PulseMilliseconds.Low), static_cast<int>(R.PulseMilliseconds.High));
    FPulseLength->setSuffix(TSimWindow::tr(" мс"));
    FPulseLength->setKeyboardTracking(false);
    FPulseLength->setObjectName(QStringLiteral("PulseLength"));
    FPulseRepeat = new QSpinBox;
    FPulseRepeat->setObjectName(QStringLiteral("PulseRepeat"));
    FPulseRepeat->setRange(static_cast<int>(R.PulseRepeatMilliseconds.Low),
                           static_cast<int>(R.PulseRepeatMilliseconds.High));
    FPulseRepeat->setSuffix(TSimWindow::tr(" мс"));
    FPulseRepeat->setSpecialValueText(TSimWindow::tr("нет"));
    FPulseRepeat->setKeyboardTracking(false);
    FPin10Override = OverrideBox();
    FPin10Override->setObjectName(QStringLiteral("Pin10Override"));
    FPin11Override = OverrideBox();
    FPin11Override->setObjectName(QStringLiteral("Pin11Override"));

    auto* sensors = new QGroupBox(TSimWindow::tr("Датчики"));
    auto* sensorForm = new QFormLayout(sensors);
    sensorForm->addRow(TSimWindow::tr("Мёртвая зона"), FBand);
    sensorForm->addRow(TSimWindow::tr("Шум, ±"), FNoise);
    sensorForm->addRow(TSimWindow::tr("Инерция"), FLag);
    sensorForm->addRow(TSimWindow::tr("Задержка"), FDelay);
    auto* pulse = new QHBoxLayout;
    pulse->addWidget(FPulseMode);
    pulse->addWidget(FPulseLength);
    sensorForm->addRow(TSimWindow::tr("Отход"), pulse);
    sensorForm->addRow(TSimWindow::tr("Повтор импульса"), FPulseRepeat);
    sensorForm->addRow(QStringLiteral("Pin10"), FPin10Override);
    sensorForm->addRow(QStringLiteral("Pin11"), FPin11Override);
    return sensors;
}

QGroupBox* TSimWindow::BuildLinesGroup() {
    FPin10 = new QLabel;
    FPin10->setObjectName(QStringLiteral("Pin10Line"));
    FPin11 = new QLabel;
    FPin11->setObjectName(QStringLiteral("Pin11Line"));
    for (QLabel* line : {FPin10, FPin11}) {
        line->setAutoFillBackground(true);
        line->setMargin(LINE_LABEL_MARGIN);
    }
    FLineState = new QLabel;
    FLineState->setObjectName(QStringLiteral("LineState"));
    FPlace = new QLabel;
    FPlace->setObjectName(QStringLiteral("Place"));
    // Their texts change whenever the lines do, often at every frame: they
    // keep their room, so the settings column is not laid out again.
    auto* panel = new TSteadyLabels;
    panel->setObjectName(QStringLiteral("LineLabels"));
    panel->Add(FPin10, {LineText("Pin10", false), LineText("Pin10", true)});
    panel->Add(FPin11, {LineText("Pin11", false), LineText("Pin11", true)});
    panel->Add(FLineState, LineStateTexts());
    panel->Add(FPlace, {PlaceText(lpt::TBandPlace::Below), PlaceText(lpt::TBandPlace::Inside),
                        PlaceText(lpt::TBandPlace::Above)});
    auto* lines = new QGroupBox(TSimWindow::tr("Линии"));
    lines->setObjectName(QStringLiteral("LinesGroup"));
    auto* linesLayout = new QVBoxLayout(lines);
    linesLayout->addWidget(panel);
    return lines;
}

QGroupBox* TSimWindow::BuildQualityGroup() {
    FFigures = new QLabel;
    FFigures->setObjectName(QStringLiteral("QualityFigures"));
    FFigures->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Wrapped to the settings column's width: the figures must not widen it.
    FFigures->setWordWrap(true);
    FResetFigures = new QPushButton(TSimWindow::tr("Сброс"));
    FResetFigures->setObjectName(QStringLiteral("ResetQuality"));
    connect(FResetFigures, &QPushButton::clicked, this, &TSimWindow::RestartQuality);
    FQualityOver = new QComboBox;
    FQualityOver->setObjectName(QStringLiteral("QualityOver"));
    FQualityOver->addItems({TSimWindow::tr("за отрезок графика"), TSimWindow::tr("за всю запись")});
    connect(FQualityOver, &QComboBox::currentIndexChanged, this, [this] {
        FRecorder.SetQualitySpan(QualitySpan());
        ShowFigures();
    });
    auto* quality = new QGroupBox(TSimWindow::tr("Качество слежения"));
    auto* layout = new QVBoxLayout(quality);
    layout->addWidget(FQualityOver);
    layout->addWidget(FFigures);
    layout->addWidget(FResetFigures, 0, Qt::AlignLeft);
    return quality;
}

QHBoxLayout* TSimWindow::BuildChartRow() {
    FSpan = new QSpinBox;
    FSpan->setObjectName(QStringLiteral("Span"));
    FSpan->setRange(1, static_cast<int>(TSampleRecord::LONGEST_SPAN.count()));
    FSpan->setValue(static_cast<int>(TSampleRecord::DEFAULT_SPAN.count()));
    FSpan->setSuffix(TSimWindow::tr(" с"));
    FSpan->setKeyboardTracking(false);

    FSaveCsv = new QPushButton(TSimWindow::tr("Сохранить CSV…"));
    FSaveCsv->setObjectName(QStringLiteral("SaveCsv"));
    FSaveChart = new QPushButton(TSimWindow::tr("Сохранить график…"));
    FSaveChart->setObjectName(QStringLiteral("SaveChart"));
    FSaveReport = new QPushButton(TSimWindow::tr("Сохранить отчёт…"));
    FSaveReport->setObjectName(QStringLiteral("SaveReport"));
    // Another student at the same computer gives their name here.
    auto* changeStudent = new QAction(TSimWindow::tr("Сменить имя и группу…"), FSaveReport);
    changeStudent->setObjectName(QStringLiteral("ChangeStudent"));
    connect(changeStudent, &QAction::triggered, this, &TSimWindow::AskStudentName);
    FSaveReport->addAction(changeStudent);
    FSaveReport->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* chartRow = new QHBoxLayout;
    chartRow->setObjectName(QStringLiteral("ChartRow"));
    chartRow->addWidget(new QLabel(TSimWindow::tr("Окно графика")));
    chartRow->addWidget(FSpan);
    // Apart from the save buttons, at the other end of the row: a slip of
    // the mouse must not erase the record.
    FNewRecording = new QPushButton(TSimWindow::tr("Новая запись"));
    FNewRecording->setObjectName(QStringLiteral("NewRecording"));
    chartRow->addWidget(FNewRecording);
    chartRow->addStretch();
    // However long the file's name, the row keeps its width.
    FSaveStatus = new TElidedLabel;
    FSaveStatus->setObjectName(QStringLiteral("SaveStatus"));
    chartRow->addWidget(FSaveStatus);
    chartRow->addWidget(FSaveChart);
    chartRow->addWidget(FSaveReport);
    chartRow->addWidget(FSaveCsv);
    return chartRow;
}

QGroupBox* TSimWindow::BuildChartGroup() {
    // The error strip's scale: following the error in view, or fixed so
    // that two moments, two runs or two pictures compare at a glance.
    FErrorRange = new QComboBox;
    FErrorRange->setObjectName(QStringLiteral("ErrorRange"));
    FErrorRange->addItem(TSimWindow::tr("авто"), 0);
    for (const int codes : ERROR_RANGES) FErrorRange->addItem(QStringLiteral("± %1").arg(codes), codes);
    connect(FErrorRange, &QComboBox::currentIndexChanged, this, [this] {
        const int codes = FErrorRange->currentData().toInt();
        FChart->SetErrorRange(codes > 0 ? std::optional<double>(codes) : std::nullopt);
    });

    FPictureSize = new QComboBox;
    FPictureSize->setObjectName(QStringLiteral("PictureSize"));
    for (const QSize& size : PICTURE_SIZES) {
        FPictureSize->addItem(QStringLiteral("%1 × %2").arg(size.width()).arg(size.height()), size);
        if (size == CHART_PICTURE_SIZE) FPictureSize->setCurrentIndex(FPictureSize->count() - 1);
    }

    // In the settings column, which scrolls: a row under the chart would
    // cost the chart its height on a small screen.
    auto* group = new QGroupBox(TSimWindow::tr("График"));
    auto* form = new QFormLayout(group);
    form->addRow(TSimWindow::tr("Шкала ошибки, коды"), FErrorRange);
    form->addRow(TSimWindow::tr("Размер рисунка"), FPictureSize);
    return group;
}

QSize TSimWindow::PictureSize() const { return FPictureSize->currentData().toSize(); }

void TSimWindow::BuildControls() {
    auto* mark = new QLabel(tr(SIMULATED_MARK));
    mark->setObjectName(QStringLiteral("SimulatedMark"));
    mark->setAlignment(Qt::AlignCenter);
    mark->setStyleSheet(QStringLiteral("background:#ffd23f; color:#000; font-weight:bold; padding:4px"));

    QGroupBox* target = BuildTargetGroup();
    QGroupBox* sensors = BuildSensorGroup();
    QGroupBox* lines = BuildLinesGroup();
    QGroupBox* quality = BuildQualityGroup();
    QGroupBox* step = BuildStepGroup();
    QHBoxLayout* chartRow = BuildChartRow();
    QGroupBox* chartSettings = BuildChartGroup();

    auto* settings = new QWidget;
    auto* controls = new QVBoxLayout(settings);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(target);
    controls->addWidget(sensors);
    controls->addWidget(lines);
    controls->addWidget(step);
    controls->addWidget(quality);
    controls->addWidget(chartSettings);
    controls->addStretch();

    // The banner heads the settings, so that the chart has the window's
    // whole height.
    mark->setWordWrap(true);
    auto* settingsPane = new QWidget;
    settingsPane->setObjectName(QStringLiteral("SettingsPane"));
    auto* settingsColumn = new QVBoxLayout(settingsPane);
    settingsColumn->setContentsMargins(0, 0, 0, 0);
    settingsColumn->setSpacing(WINDOW_MARGIN);
    // The help (F1) beside the banner: the lab worksheet and the guide.
    auto* help = new QToolButton;
    help->setObjectName(QStringLiteral("HelpButton"));
    help->setDefaultAction(AddHelpAction(this));
    auto* banner = new QHBoxLayout;
    banner->addWidget(mark, 1);
    banner->addWidget(help);
    settingsColumn->addLayout(banner);
    settingsColumn->addWidget(ScrollingColumn(settings), 1);

    auto* chartPane = new QWidget;
    chartPane->setObjectName(QStringLiteral("ChartPane"));
    auto* chartColumn = new QVBoxLayout(chartPane);
    chartColumn->setObjectName(QStringLiteral("ChartColumn"));
    chartColumn->setContentsMargins(0, 0, 0, 0);

    // The settings keep the width they have (or the user gave them) as the
    // window is resized; the chart takes the change. Neither collapses: the
    // settings scroll, and the chart keeps the room its strips need.
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("SettingsSplitter"));
    splitter->addWidget(settingsPane);
    splitter->addWidget(chartPane);
    splitter->setChildrenCollapsible(false);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    // Narrow margins: on a small screen every pixel goes to the chart.
    layout->setContentsMargins(WINDOW_MARGIN, WINDOW_MARGIN, WINDOW_MARGIN, WINDOW_MARGIN);
    layout->setSpacing(WINDOW_MARGIN);
    layout->addWidget(splitter, 1);
    // Under both, across the window: the row is wider than the chart on a
    // small screen.
    layout->addLayout(chartRow);

    ConnectControls();
    connect(FSpan, &QSpinBox::valueChanged, this, &TSimWindow::ApplySpan);
    connect(FSaveCsv, &QPushButton::clicked, this, &TSimWindow::SaveCsvClick);
    connect(FSaveChart, &QPushButton::clicked, this, &TSimWindow::SaveChartClick);
    connect(FSaveReport, &QPushButton::clicked, this, &TSimWindow::SaveReportClick);
    connect(FNewRecording, &QPushButton::clicked, this, &TSimWindow::NewRecordingClick);
}

void TSimWindow::ConnectControls() {
    // Each control hands the plant its own setting only, as the box holds
    // it: a box that shows a rounded value never writes it back over the
    // plant's, and the target moves on as it was unless its motion or
    // centre is what changed.
    const auto number = [this](QDoubleSpinBox* box, double lpt::TPlantSettings::*field, double scale = 1) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, field, scale](double value) {
            Change([&](lpt::TPlantSettings& s) { s.*field = value / scale; });
        });
    };
    number(FCentre, &lpt::TPlantSettings::CentreVolts);
    number(FDrift, &lpt::TPlantSettings::DriftVoltsPerSecond);
    number(FAmplitude, &lpt::TPlantSettings::SineAmplitudeVolts);
    number(FSinePeriod, &lpt::TPlantSettings::SinePeriodSeconds);
    number(FWalkStep, &lpt::TPlantSettings::WalkStepVolts);
    number(FStepHeight, &lpt::TPlantSettings::StepHeightVolts);
    number(FStepPeriod, &lpt::TPlantSettings::StepPeriodSeconds);
    number(FSpeed, &lpt::TPlantSettings::Speed);
    number(FBand, &lpt::TPlantSettings::DeadBandVolts, lpt::TDac::MILLIVOLTS_PER_VOLT);
    number(FNoise, &lpt::TPlantSettings::NoiseVolts, lpt::TDac::MILLIVOLTS_PER_VOLT);
    number(FLag, &lpt::TPlantSettings::LagMilliseconds);
    connect(FDelay, &QSpinBox::valueChanged, this,
            [this](int ms) { Change([&](lpt::TPlantSettings& s) { s.DelayMilliseconds = ms; }); });
    connect(FSeed, &QSpinBox::valueChanged, this,
            [this](int seed) { Change([&](lpt::TPlantSettings& s) { s.Seed = static_cast<std::uint64_t>(seed); }); });
    connect(FPulseLength, &QSpinBox::valueChanged, this,
            [this](int ms) { Change([&](lpt::TPlantSettings& s) { s.PulseMilliseconds = ms; }); });
    connect(FPulseRepeat, &QSpinBox::valueChanged, this,
            [this](int ms) { Change([&](lpt::TPlantSettings& s) { s.PulseRepeatMilliseconds = ms; }); });
    connect(FPulseMode, &QCheckBox::toggled, this,
            [this](bool on) { Change([&](lpt::TPlantSettings& s) { s.PulseMode = on; }); });
    connect(FMotion, &QComboBox::currentIndexChanged, this, [this] {
        const auto motion = static_cast<TTargetMotion>(FMotion->currentData().toInt());
        Change([&](lpt::TPlantSettings& s) { s.Motion = motion; });
    });
    const auto line = [this](QComboBox* box, TLineOverride lpt::TPlantSettings::*field) {
        connect(box, &QComboBox::currentIndexChanged, this, [this, box, field] {
            const auto force = static_cast<TLineOverride>(box->currentData().toInt());
            Change([&](lpt::TPlantSettings& s) { s.*field = force; });
        });
    };
    line(FPin10Override, &lpt::TPlantSettings::Pin10);
    line(FPin11Override, &lpt::TPlantSettings::Pin11);
}

void TSimWindow::ShowQuantity(const lpt::TPlantSettings& s) {
    // Without a lag or a delay the quantity is the DAC's voltage: a trace of
    // it would hide under the code's.
    FChart->SetQuantityShown(s.LagMilliseconds > 0 || s.DelayMilliseconds > 0);
}

void TSimWindow::Change(const std::function<void(lpt::TPlantSettings&)>& change) {
    lpt::TPlantSettings s = FPlant.Settings();
    change(s);
    FPlant.SetSettings(s);
    FChart->SetDeadBandVolts(s.DeadBandVolts);
    ShowQuantity(s);
    // Figures under two bands would mix two rules: they start afresh.
    if (FRecorder.FollowBand()) ShowFigures();
    EnableMotionParameters();
}

namespace {

std::uint64_t SamplesTaken(const TSampleRecord& record) { return record.Size() + record.Dropped(); }

}  // namespace

bool TSimWindow::HasUnsavedRecord() const { return SamplesTaken(Record()) > FSavedSamples; }

void TSimWindow::NewRecordingClick() {
    const bool unsaved = HasUnsavedRecord() || (FOtherUnsaved && FOtherUnsaved());
    if (unsaved && !AskToEraseUnsaved(this)) return;
    emit NewRecordingRequested();
}

void TSimWindow::ClearRecord() {
    FSavedSamples = 0;
    ++FRecording;
    FRecorder.Clear();
    FChart->RecordRestarted();
    ShowFigures();
    Refresh();
}

bool TSimWindow::FiguresOverRecord() const { return FQualityOver != nullptr && FQualityOver->currentIndex() == 1; }

std::chrono::milliseconds TSimWindow::QualitySpan() const {
    if (FiguresOverRecord()) return WHOLE_RECORD_SPAN;
    return std::chrono::seconds(FSpan->value());
}

void TSimWindow::RestartQuality() {
    FRecorder.RestartFigures();
    ShowFigures();
}

void TSimWindow::ShowFigures() {
    const TQualityFigures f = FRecorder.Figures();
    if (f.Samples == 0) {
        FFigures->setText(TSimWindow::tr("нет данных"));
        return;
    }
    // Figures as an axis shows them: no group separator.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const auto codes = [&locale](double value) { return locale.toString(value, 'f', 2); };
    const auto millivolts = [&locale](double codesValue) {
        return locale.toString(codesValue * lpt::TLptPlant::MILLIVOLTS_PER_CODE, 'f', 0);
    };
    const QString range = locale.toString(f.LagSearchMs / 1000, 'f', 2);
    QString lag = TSimWindow::tr("— (цель стоит)");
    if (f.HasLag) {
        lag = TSimWindow::tr("%1 с (искали в ±%2 с)").arg(locale.toString(f.LagMs / 1000, 'f', 2), range);
    } else if (f.NoLag == TNoLag::SearchLimit) {
        lag = TSimWindow::tr("— (лучший сдвиг на краю поиска, ±%1 с)").arg(range);
    } else if (f.NoLag == TNoLag::SpanTooShort) {
        lag = TSimWindow::tr("— (отрезок короток: лучший сдвиг на ±%1 с)").arg(range);
    }
    FFigures->setText(TSimWindow::tr("за %1 с\nошибка, коды: средняя %2, СКО %3, наибольшая %4\n"
                                     "ошибка, мВ: средняя %5, СКО %6, наибольшая %7\n"
                                     "в зоне %8 %\nшагов %9 в с, разворотов %10 в с\nзапаздывание %11")
                          .arg(locale.toString(f.SpanSeconds, 'f', 1), codes(f.MeanAbsError), codes(f.RmsError),
                               codes(f.MaxAbsError), millivolts(f.MeanAbsError), millivolts(f.RmsError),
                               millivolts(f.MaxAbsError), locale.toString(f.InBandPercent, 'f', 1),
                               locale.toString(f.StepsPerSecond, 'f', 1))
                          .arg(locale.toString(f.ReversalsPerSecond, 'f', 1), lag));
}

void TSimWindow::BuildChart() {
    FChart = new TStripChart(FRecorder.Record());
    FChart->setObjectName(QStringLiteral("Chart"));
    auto* column = findChild<QVBoxLayout*>(QStringLiteral("ChartColumn"));
    column->insertWidget(0, FChart, 1);
    // The pause button goes at the head of the row under the chart.
    auto* pause = new QToolButton;
    pause->setObjectName(QStringLiteral("Pause"));
    pause->setDefaultAction(FChart->PauseAction());
    findChild<QHBoxLayout*>(QStringLiteral("ChartRow"))->insertWidget(0, pause);
    connect(FChart, &TStripChart::SpanChanged, FSpan, &QSpinBox::setValue);
}

void TSimWindow::ShowSettings(const lpt::TPlantSettings& s) {
    // Every control at once, then one settings change: not one per control.
    QList<QWidget*> controls = {FMotion,     FCentre,      FDrift,       FAmplitude,     FSinePeriod,   FWalkStep,
                                FStepHeight, FStepPeriod,  FSpeed,       FBand,          FNoise,        FSeed,
                                FPulseMode,  FPulseLength, FPulseRepeat, FPin10Override, FPin11Override};
    controls << FLag << FDelay;
    for (QWidget* control : controls) control->blockSignals(true);
    FMotion->setCurrentIndex(FMotion->findData(static_cast<int>(s.Motion)));
    FCentre->setValue(s.CentreVolts);
    FDrift->setValue(s.DriftVoltsPerSecond);
    FAmplitude->setValue(s.SineAmplitudeVolts);
    FSinePeriod->setValue(s.SinePeriodSeconds);
    FWalkStep->setValue(s.WalkStepVolts);
    FStepHeight->setValue(s.StepHeightVolts);
    FStepPeriod->setValue(s.StepPeriodSeconds);
    FSpeed->setValue(s.Speed);
    FBand->setValue(s.DeadBandVolts * lpt::TDac::MILLIVOLTS_PER_VOLT);
    FNoise->setValue(s.NoiseVolts * lpt::TDac::MILLIVOLTS_PER_VOLT);
    FLag->setValue(s.LagMilliseconds);
    // The delay the plant runs: to the nearest whole millisecond.
    FDelay->setValue(static_cast<int>(std::lround(s.DelayMilliseconds)));
    FSeed->setValue(static_cast<int>(std::min<std::uint64_t>(s.Seed, LARGEST_SEED)));
    FPulseMode->setChecked(s.PulseMode);
    FPulseLength->setValue(s.PulseMilliseconds);
    FPulseRepeat->setValue(s.PulseRepeatMilliseconds);
    FPin10Override->setCurrentIndex(FPin10Override->findData(static_cast<int>(s.Pin10)));
    FPin11Override->setCurrentIndex(FPin11Override->findData(static_cast<int>(s.Pin11)));
    for (QWidget* control : controls) control->blockSignals(false);
    FChart->SetDeadBandVolts(s.DeadBandVolts);
    ShowQuantity(s);
    EnableMotionParameters();
}

void TSimWindow::EnableMotionParameters() {
    const auto motion = static_cast<TTargetMotion>(FMotion->currentData().toInt());
    // "Дрейф" is not greyed out with other motions: "Разгон" drifts at its rate
    // from any of them.
    FAmplitude->setEnabled(motion == TTargetMotion::Sine);
    FSinePeriod->setEnabled(motion == TTargetMotion::Sine);
    FWalkStep->setEnabled(motion == TTargetMotion::RandomWalk);
    FSeed->setEnabled(motion == TTargetMotion::RandomWalk || FNoise->value() > 0);
    FStepHeight->setEnabled(motion == TTargetMotion::Steps);
    FStepPeriod->setEnabled(motion == TTargetMotion::Steps);
    FPulseLength->setEnabled(FPulseMode->isChecked());
    FPulseRepeat->setEnabled(FPulseMode->isChecked());
}

void TSimWindow::ApplySpan() {
    FRecorder.Record().SetSpan(std::chrono::seconds(FSpan->value()));
    FChart->SetSpanSeconds(FSpan->value());
    // Figures over the chart's span start afresh with a new span; those over
    // the whole record go on.
    if (!FiguresOverRecord()) FRecorder.SetQualitySpan(QualitySpan());
    if (FFigures != nullptr) ShowFigures();
}

void TSimWindow::SetChartSpanSeconds(int seconds) { FSpan->setValue(seconds); }

void TSimWindow::ShowBeside(const QWidget& mainWindow) {
    QRect main = mainWindow.frameGeometry();
    // This window's frame is not known before it is shown: it is taken to
    // be the main window's. Before the window manager has framed the main
    // window, that is not known either: a title bar of the style's height
    // and thin borders are assumed.
    QSize frame = main.size() - mainWindow.geometry().size();
    if (frame.isNull()) {
        const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        frame = QSize(2 * border, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border);
        main.setSize(main.size() + frame);
    }
    QRect room = QRect(main.topLeft(), size() + frame);
    if (const QScreen* screen = mainWindow.screen()) room = screen->availableGeometry();
    // Down to the least size at which every control can still be reached.
    const QSize least = minimumSizeHint().expandedTo(minimumSize()).boundedTo(size());
    // The side is chosen for the size the window is made at; there it takes
    // all the room there is: the chart's every pixel is worth having.
    const QRect place =
        FillSide(main, PlaceBeside(main, size() + frame, least + frame, room, GAP_BESIDE_MAIN), room, GAP_BESIDE_MAIN);
    resize(place.size() - frame);
    // The settings as narrow as they go without scrolling sideways: the
    // rest of the width is the chart's.
    auto* splitter = findChild<QSplitter*>(QStringLiteral("SettingsSplitter"));
    const int settings = splitter->widget(0)->minimumSizeHint().width();
    splitter->setSizes({settings, width() - settings});
    move(place.topLeft());
    show();
}

void TSimWindow::Reopen() {
    show();
    raise();
    activateWindow();
}

void TSimWindow::Refresh() {
    const lpt::TPlantSample now = FPlant.Now();
    ShowLines(now.Status, now.Place);
    if (!isVisible()) return;
    // The chart takes what was recorded since the last frame and is drawn
    // again only when it has moved by a pixel column.
    FChart->Advance(now.Time);
    ShowStepFigures();
    if (++FFramesSinceFigures < FRAMES_PER_FIGURES) return;
    FFramesSinceFigures = 0;
    ShowFigures();
}

void TSimWindow::ShowLines(std::uint8_t status, lpt::TBandPlace place) {
    // Where the quantity lies, apart from what the lines say: noise, pulses
    // and forced lines make them differ.
    if (static_cast<int>(place) != FShownPlace) {
        FShownPlace = static_cast<int>(place);
        FPlace->setText(PlaceText(place));
    }
    // Texts and colours are set only when the lines or the loop's mode
    // change.
    const TTrackingState tracking = FTrackingState ? FTrackingState() : TTrackingState::Continuous;
    if (status == FShownStatus && static_cast<int>(tracking) == FShownTracking) return;
    FShownTracking = static_cast<int>(tracking);
    FLineState->setText(LineStateText(lpt::SensorState(status), tracking));
    if (status == FShownStatus) return;
    FShownStatus = status;
    const auto [pin10High, pin11High] = lpt::SensorLines(status);
    FPin10->setText(LineText("Pin10", pin10High));
    FPin11->setText(LineText("Pin11", pin11High));
    PaintLine(FPin10, pin10High);
    PaintLine(FPin11, pin11High);
}

void TSimWindow::SaveCsvClick() {
    const TCsvSaveChoice choice = AskCsvSave(this, TSimWindow::tr("Сохранить CSV"), TSimWindow::tr("имитатор.csv"),
                                             TSimWindow::tr("CSV (*.csv);;Все файлы (*)"));
    if (!choice.Path.isEmpty()) SaveCsvTo(choice.Path, choice.Dialect);
}

void TSimWindow::SaveChartClick() {
#ifdef PROJECT1_HAVE_SVG
    const QString filter = TSimWindow::tr("PNG (*.png)") + QStringLiteral(";;") + TSimWindow::tr("SVG (*.svg)");
#else
    // The only type the dialog offers says why there is no other.
    const QString filter = TSimWindow::tr("PNG — SVG в этой сборке программы нет (*.png)");
#endif
    const std::unique_ptr<QFileDialog> dialog(
        NewCsvSaveDialog(this, TSimWindow::tr("Сохранить график"), TSimWindow::tr("график.png"), filter));
    dialog->setObjectName(QStringLiteral("ChartSaveDialog"));
    dialog->setDefaultSuffix(QStringLiteral("png"));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
    SaveChartTo(dialog->selectedFiles().first());
}

bool TSimWindow::SaveChartTo(const QString& path) {
    const bool svg = path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
    const QSize size = PictureSize();
    // A picture goes only into a regular file: a pipe would hold the window
    // up, a device would take it.
#ifdef PROJECT1_HAVE_SVG
    const QString problem = SaveTargetProblem(path);
#else
    const QString problem = svg ? TSimWindow::tr(NO_SVG_NOTE) : SaveTargetProblem(path);
#endif
    const TChartPicture picture = ChartPicture();
    const bool saved = problem.isEmpty() && (svg ? SaveChartPictureSvg(path, Record(), picture, size)
                                                 : ChartPictureImage(Record(), picture, size).save(path, "PNG"));
    if (saved) {
        FSaveStatus->setText(TSimWindow::tr("Записан график, файл %1").arg(QFileInfo(path).fileName()));
        FSaveStatus->setToolTip(TSimWindow::tr(SAVE_STATUS_HINT) + QLatin1Char('\n') + path);
        return true;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, tr(TITLE),
                                TSimWindow::tr("Не удалось сохранить график\n%1").arg(path) +
                                    (problem.isEmpty() ? QString() : QStringLiteral("\n\n") + problem),
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("ChartError"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return false;
}

TChartPicture TSimWindow::ChartPicture() const {
    TChartPicture picture;
    picture.View = FChart->View();
    // The time axis's title says that the chart is paused; the badge would
    // only hide the traces.
    picture.View.PauseBadge = false;
    picture.FixedErrorHalfRange = FChart->FixedErrorRange();
    std::optional<TTrackingSettings> tracking;
    if (FTrackingSettings) tracking = FTrackingSettings();
    picture.Caption = SettingsCaption(FPlant.Settings(), tracking, QDateTime::currentDateTime());
    picture.FontFamily = FChart->font().family();
    picture.Style.Background = FChart->palette().color(QPalette::Window);
    picture.Style.Text = FChart->palette().color(QPalette::WindowText);
    return picture;
}

bool TSimWindow::AskStudentName() {
    const std::optional<TStudent> student = AskStudent(this, FStudent ? *FStudent : RememberedStudent());
    if (student) FStudent = student;
    return student.has_value();
}

void TSimWindow::SaveReportClick() {
    if (!FStudent && !AskStudentName()) return;
    const std::unique_ptr<QFileDialog> dialog(NewCsvSaveDialog(
        this, TSimWindow::tr("Сохранить отчёт"), TSimWindow::tr("отчёт.pdf"), TSimWindow::tr("PDF (*.pdf)")));
    dialog->setObjectName(QStringLiteral("ReportSaveDialog"));
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
    SaveReportTo(dialog->selectedFiles().first());
}

void TSimWindow::SaveReportTo(const QString& path) {
    const QString file = QFileInfo(path).fileName();
    FSaveStatus->setText(TSimWindow::tr("Сохраняется %1…").arg(file));
    FSaveStatus->setToolTip(TSimWindow::tr(SAVE_STATUS_HINT) + QLatin1Char('\n') + path);
    TLabReport report;
    report.Student = FStudent.value_or(TStudent{});
    report.When = QDateTime::currentDateTime();
    report.Version = QStringLiteral(PROJECT1_VERSION);
    report.Plant = FPlant.Settings();
    if (FTrackingSettings) report.Tracking = FTrackingSettings();
    // Drawn on the saving thread from a snapshot: the record goes on here.
    report.Record = Record().Snapshot();
    report.Chart = ChartPicture();
    if (FLastStep) {
        report.Step = *FLastStep;
        report.Step->Figures = FStep.Figures();
    }
    report.Figures = FRecorder.Figures();
    report.Cover = {FiguresOverRecord() ? TFiguresCover::TOver::Record : TFiguresCover::TOver::Chart};
    TCsvSaver::Shared().Save(
        path, 0, [report = std::move(report)](const TCsvChunkSink& sink) { sink(PdfReport(report)); }, this,
        [this, path, file](const TCsvSaveResult& result) {
            if (result.Saved) {
                FSaveStatus->setText(TSimWindow::tr("Записан отчёт, файл %1").arg(file));
            } else {
                FSaveStatus->clear();
                OpenSaveFailure(this, result);
            }
            emit ReportSaved(path, result.Saved);
        });
}

void TSimWindow::SaveCsvTo(const QString& path) { SaveCsvTo(path, TCsvDialect::Rfc4180); }

void TSimWindow::SaveCsvTo(const QString& path, TCsvDialect dialect) {
    const QString file = QFileInfo(path).fileName();
    const QString summaryPath = QualitySummaryPath(path);
    FSaveStatus->setText(TSimWindow::tr("Сохраняется %1…").arg(file));
    FSaveStatus->setToolTip(TSimWindow::tr(SAVE_STATUS_HINT) + QLatin1Char('\n') + path + QLatin1Char('\n') +
                            summaryPath);
    // One save of both files, all or nothing.
    std::optional<TTrackingSettings> tracking;
    if (FTrackingSettings) tracking = FTrackingSettings();
    std::vector<TCsvSaver::TFile> files;
    files.push_back({path, static_cast<qint64>(Record().Size()),
                     InCsvDialect(dialect, [snapshot = Record().Snapshot(), plantStart = PlantStart(),
                                            wallStart = FTimeBase.WallStart()](const TCsvChunkSink& sink) {
                         SamplesCsv(snapshot, plantStart, wallStart, sink);
                     })});
    files.push_back(
        {summaryPath, 1,
         InCsvDialect(dialect, [summary = QualitySummaryCsv(tracking, FPlant.Settings(), FRecorder.Figures(),
                                                            {FiguresOverRecord() ? TFiguresCover::TOver::Record
                                                                                 : TFiguresCover::TOver::Chart})](
                                   const TCsvChunkSink& sink) { sink(summary); })});
    TCsvSaver::Shared().SaveTogether(
        std::move(files), this,
        [this, path, file, summaryFile = QFileInfo(summaryPath).fileName(), taken = SamplesTaken(Record()),
         recording = FRecording](const TCsvSaveResult& result) {
            if (result.Saved) {
                if (recording == FRecording) FSavedSamples = std::max(FSavedSamples, taken);
                FSaveStatus->setText(TSimWindow::tr("Записано строк: %1, файл %2, показатели: %3")
                                         .arg(result.Rows)
                                         .arg(file, summaryFile));
            } else {
                FSaveStatus->clear();
                OpenSaveFailure(this, result);
            }
            emit CsvSaved(path, result.Saved);
        });
}

void TSimWindow::SetToolTips() {
    // What each control does and in which unit, for a student on their own.
    findChild<QLabel*>(QStringLiteral("SimulatedMark"))
        ->setToolTip(TSimWindow::tr("Порт и объект за ним имитируются программой: оборудование не используется"));
    FMotion->setToolTip(TSimWindow::tr("Как движется цель: покой, дрейф, синус, случайное блуждание или ступеньки"));
    FCentre->setToolTip(TSimWindow::tr("Центр движения цели, В (0…5 В; 5 В соответствует коду 255)"));
    FDrift->setToolTip(TSimWindow::tr("Скорость дрейфа цели, В/с; у 0 и 5 В дрейф меняет направление"));
    FAmplitude->setToolTip(TSimWindow::tr("Амплитуда синуса, В"));
    FSinePeriod->setToolTip(TSimWindow::tr("Период синуса, с"));
    FWalkStep->setToolTip(TSimWindow::tr("Шаг случайного блуждания вверх или вниз каждые 0,1 с, В"));
    FStepHeight->setToolTip(TSimWindow::tr("Высота ступеней (размах прямоугольной волны около центра), В"));
    FStepPeriod->setToolTip(TSimWindow::tr("Период ступеней, с"));
    FSpeed->setToolTip(TSimWindow::tr("Во сколько раз быстрее движется цель (множитель)"));
    FSeed->setToolTip(
        TSimWindow::tr("Начальное число случайных блужданий и шума: одно и то же число даёт один и тот же прогон"));
    FBand->setToolTip(TSimWindow::tr("Полная ширина мёртвой зоны вокруг цели, мВ: внутри неё обе линии высокие"));
    FNoise->setToolTip(TSimWindow::tr("Наибольший шум датчиков, ± мВ (0: без шума)"));
    FLag->setToolTip(
        TSimWindow::tr("Инерция объекта между ЦАП и измеряемой величиной: постоянная времени, мс (0: без инерции). "
                       "После шага кода величина проходит 63 % шага за это время. Датчики видят шаг не сразу, и "
                       "код проскакивает цель; одна инерция даёт затухающие качания, с запаздыванием они не затухают"));
    FDelay->setToolTip(
        TSimWindow::tr("Запаздывание между ЦАП и измеряемой величиной, до инерции, целые мс (0: без запаздывания): "
                       "величина повторяет напряжение ЦАП столько мс назад. Если оно не короче такта слежения, код "
                       "качается вокруг цели, тем шире, чем оно и инерция длиннее"));
    FPulseMode->setToolTip(TSimWindow::tr("Датчики сообщают каждый выход из зоны коротким импульсом, а не уровнем"));
    FPulseLength->setToolTip(TSimWindow::tr("Длительность импульса датчика, мс"));
    FPulseRepeat->setToolTip(
        TSimWindow::tr("Пока величина вне зоны, импульс повторяется через столько мс от начала "
                       "прошлого, как у аварийных выходов; «нет»: один импульс на выход"));
    FPin10Override->setToolTip(
        TSimWindow::tr("Линия Pin10 (бит 7 регистра состояния): от датчика или принудительно высокая или низкая"));
    FPin11Override->setToolTip(
        TSimWindow::tr("Линия Pin11 (бит 6 регистра состояния): от датчика или принудительно высокая или низкая"));
    FPin10->setToolTip(TSimWindow::tr("Линия Pin10 сейчас, как её читает регистр состояния (бит 7)"));
    FPin11->setToolTip(TSimWindow::tr("Линия Pin11 сейчас, как её читает регистр состояния (бит 6)"));
    FLineState->setToolTip(TSimWindow::tr("Что при этих линиях делает слежение главного окна"));
    FPlace->setToolTip(TSimWindow::tr("Где величина объекта относительно зоны, без шума: ниже, в зоне или выше"));
    FSpan->setToolTip(TSimWindow::tr("Сколько последних секунд показывает график, с (1…600)"));
    FSaveCsv->setToolTip(TSimWindow::tr("Записать всю запись имитатора с начала или с «Новой записи» в файл CSV"));
    FSaveStatus->setToolTip(TSimWindow::tr(SAVE_STATUS_HINT));
    FFigures->setToolTip(TSimWindow::tr(
        "Как точно код следует за целью на отрезке графика: средняя, среднеквадратичная и наибольшая ошибка "
        "(код − цель) в кодах и мВ, доля времени в зоне, шаги и развороты в секунду, запаздывание кода за целью "
        "(меньше нуля: код опережает цель; ищется в пределах "
        "половины кратчайшего периода цели, «—» — если его не определить)"));
#ifdef PROJECT1_HAVE_SVG
    FSaveChart->setToolTip(
        TSimWindow::tr("Записать график, как он сейчас, в рисунок PNG (или SVG) выбранного размера"));
#else
    FSaveChart->setToolTip(TSimWindow::tr("Записать график, как он сейчас, в рисунок PNG выбранного размера") +
                           QLatin1Char('\n') + TSimWindow::tr(NO_SVG_NOTE));
#endif
    FSaveReport->setToolTip(
        TSimWindow::tr("Записать отчёт PDF на одну-две страницы A4: имя и группа, настройки, график, скачок и "
                       "качество слежения. Имя и группу спрашивает первый отчёт; сменить их — правой кнопкой"));
    FPictureSize->setToolTip(TSimWindow::tr("Размер рисунка графика в точках: ширина × высота"));
    FErrorRange->setToolTip(
        TSimWindow::tr("Шкала полосы ошибки: «авто» следует за ошибкой на графике, число закрепляет её, "
                       "чтобы сравнивать моменты, прогоны и рисунки"));
    FResetFigures->setToolTip(TSimWindow::tr("Начать подсчёт качества слежения заново"));
    FQualityOver->setToolTip(
        TSimWindow::tr("За какое время считать показатели: за отрезок, который показывает график, или за всю запись "
                       "(с последнего «Сброс», новой зоны или новой записи). Файл показателей при сохранении CSV "
                       "называет выбранное в столбце figures_over"));
    FNewRecording->setToolTip(
        TSimWindow::tr("Начать запись заново: и точки имитатора, и журнал изменений кода главного окна"));
    FChart->setToolTip(TSimWindow::tr(
        "Сверху цель, выходной и опорный код, а при инерции или задержке и величина объекта (коды слева, "
        "вольты справа), под ним ошибка слежения (код − цель) "
        "с краями зоны, внизу линии Pin10 и Pin11; справа текущий момент. Колесо над осью времени меняет окно"));
    findChild<QToolButton*>(QStringLiteral("Pause"))
        ->setToolTip(TSimWindow::tr("Остановить график; на остановленном графике щелчок показывает время, цель, "
                                    "код и ошибку в этой точке, перетаскивание и клавиши ← → двигают его, "
                                    "Home возвращает к моменту паузы"));
}

namespace {

constexpr int DEFAULT_STEP_CODES = 10;
constexpr int DEFAULT_SETTLE_HOLD_MS = 1000;
constexpr int LONGEST_SETTLE_HOLD_MS = 60000;
// The step's times are shown to the millisecond: the plant's grid.
constexpr int STEP_TIME_DECIMALS = 3;

}  // namespace

QGroupBox* TSimWindow::BuildStepGroup() {
    FStepSize = new QSpinBox;
    FStepSize->setObjectName(QStringLiteral("StepSize"));
    FStepSize->setRange(1, lpt::TLptPlant::LARGEST_CODE);
    FStepSize->setValue(DEFAULT_STEP_CODES);
    FStepSize->setKeyboardTracking(false);
    FStepUp = new QPushButton(TSimWindow::tr("Скачок вверх"));
    FStepUp->setObjectName(QStringLiteral("StepUp"));
    FStepDown = new QPushButton(TSimWindow::tr("Скачок вниз"));
    FStepDown->setObjectName(QStringLiteral("StepDown"));
    FSettleHold = new QSpinBox;
    FSettleHold->setObjectName(QStringLiteral("SettleHold"));
    FSettleHold->setRange(0, LONGEST_SETTLE_HOLD_MS);
    FSettleHold->setValue(DEFAULT_SETTLE_HOLD_MS);
    FSettleHold->setSingleStep(100);
    FSettleHold->setSuffix(TSimWindow::tr(" мс"));
    FSettleHold->setKeyboardTracking(false);
    FRamp = new QPushButton(TSimWindow::tr("Разгон"));
    FRamp->setObjectName(QStringLiteral("Ramp"));
    FStepFigures = new QLabel;
    FStepFigures->setObjectName(QStringLiteral("StepFigures"));
    FStepFigures->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Wrapped to the settings column's width, as the quality figures are.
    FStepFigures->setWordWrap(true);

    auto* group = new QGroupBox(TSimWindow::tr("Скачок"));
    auto* form = new QFormLayout(group);
    form->addRow(TSimWindow::tr("Величина, коды"), FStepSize);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FStepUp);
    buttons->addWidget(FStepDown);
    form->addRow(buttons);
    form->addRow(TSimWindow::tr("Выдержка"), FSettleHold);
    form->addRow(FRamp);
    form->addRow(FStepFigures);

    // Set here rather than with the other controls' tooltips: the group is
    // whole in itself.
    FStepSize->setToolTip(
        TSimWindow::tr("На сколько кодов скачок переносит цель (1…255; один код — 5/255 В, около 19,6 мВ)"));
    FStepUp->setToolTip(
        TSimWindow::tr("Сразу поднять цель на заданное число кодов от того места, где она сейчас, и оставить её "
                       "в покое; с этого мгновения измеряется ответ слежения"));
    FStepDown->setToolTip(
        TSimWindow::tr("Сразу опустить цель на заданное число кодов от того места, где она сейчас, и оставить её "
                       "в покое; с этого мгновения измеряется ответ слежения"));
    FSettleHold->setToolTip(
        TSimWindow::tr("Сколько мс (0…60000) код должен непрерывно пробыть в зоне, чтобы счесть его установившимся; "
                       "выход из зоны раньше начинает отсчёт заново"));
    FRamp->setToolTip(
        TSimWindow::tr("Пустить цель дрейфом от того места, где она сейчас, со скоростью из поля «Дрейф»: видно, что "
                       "слежение шагом в один код за такт догоняет цель не быстрее 1/такт кодов в секунду"));
    FStepFigures->setToolTip(TSimWindow::tr(
        "Ответ на последний скачок, в секундах от него: «до зоны» — когда код впервые оказался в мёртвой зоне "
        "вокруг цели; «установление» — последний вход в зону, после которого код пробыл в ней всю выдержку; "
        "перерегулирование — насколько код ушёл дальше первого кода в зоне в сторону скачка. "
        "«—»: ещё не известно"));

    connect(FStepUp, &QPushButton::clicked, this, [this] { MakeStep(+1); });
    connect(FStepDown, &QPushButton::clicked, this, [this] { MakeStep(-1); });
    connect(FRamp, &QPushButton::clicked, this, &TSimWindow::StartRamp);
    FRecorder.OnSample([this](const lpt::TPlantSample& sample) { TakeStepSample(sample); });
    // "—" for every figure until the first step.
    ShowStepFigures();
    return group;
}

void TSimWindow::MakeStep(int direction) {
    // The plant caught up first: its samples up to now still belong to the
    // target before the step, and the measurement starts from now.
    const lpt::TPlantSample now = FPlant.Now();
    lpt::TPlantSettings s = FPlant.Settings();
    s.Motion = TTargetMotion::Still;
    s.CentreVolts = std::clamp(now.TargetVolts + direction * FStepSize->value() / lpt::TLptPlant::CODES_PER_VOLT, 0.0,
                               lpt::TLptPlant::FULL_SCALE_VOLTS);
    FStep.Start(lpt::Milliseconds(now.Time), direction, s.DeadBandVolts * lpt::TLptPlant::CODES_PER_VOLT,
                FSettleHold->value());
    FLastStep = TStepReport{FStepSize->value(), direction, FSettleHold->value(), {}};
    // The plant's sample of the new target at this moment is the
    // measurement's first.
    FPlant.SetSettings(s);
    ShowSettings(FPlant.Settings());
    ShowStepFigures();
}

void TSimWindow::StartRamp() {
    const lpt::TPlantSample now = FPlant.Now();
    lpt::TPlantSettings s = FPlant.Settings();
    s.Motion = TTargetMotion::Drift;
    // The plant restarts a drift from its centre.
    s.CentreVolts = now.TargetVolts;
    // A moving target never settles: a step still measured ends here, and
    // the figures of one that has settled stay.
    if (!FStep.Settled()) FStep.Stop();
    FPlant.SetSettings(s);
    ShowSettings(FPlant.Settings());
    ShowStepFigures();
}

void TSimWindow::TakeStepSample(const lpt::TPlantSample& sample) {
    FStep.Feed(lpt::Milliseconds(sample.Time), sample.Code, TargetCode(sample.TargetVolts));
}

void TSimWindow::ShowStepFigures() {
    const TStepFigures& f = FStep.Figures();
    if (FShownStepFigures == f) return;
    FShownStepFigures = f;
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString unknown = QStringLiteral("—");
    const auto seconds = [&](const std::optional<double>& ms) {
        return ms ? TSimWindow::tr("%1 с").arg(locale.toString(*ms / 1000, 'f', STEP_TIME_DECIMALS)) : unknown;
    };
    const QString overshoot = f.OvershootCodes ? locale.toString(*f.OvershootCodes, 'f', 0) : unknown;
    FStepFigures->setText(TSimWindow::tr("до зоны %1 · установление %2 · перерегулирование, коды: %3")
                              .arg(seconds(f.ReachMs), seconds(f.SettleMs), overshoot));
}
