/*
 * Runs step and ramp experiments on the plant and shows how its code answers. A button click
 * brings the plant up to now, edits a copy of its settings, hands that copy back and emits
 * PlantSettingsSet. The recorder's callback feeds samples into FStep, which holds the measurement
 * that both the label and LastStep read. Samples do not touch the label: its text changes only
 * when ShowFigures is called.
 */
#include "steppanel.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

#include "chartscale.h"
#include "looprecorder.h"
#include "simtexts.h"

namespace {

constexpr int DEFAULT_STEP_CODES = 10;
constexpr int DEFAULT_SETTLE_HOLD_MS = 1000;
// Serves as both the box's upper limit and the range quoted in its tooltip, so the two stay in
// agreement.
constexpr int LONGEST_SETTLE_HOLD_MS = 60000;
// The step's times are shown to the millisecond: the plant's grid.
constexpr int STEP_TIME_DECIMALS = 3;

// The button is made without a parent; it gets one when BuildGroup puts it into the group's
// layout.
QPushButton* NamedButton(const QString& text, const char* name) {
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

}  // namespace

TStepPanel::TStepPanel(lpt::TLptPlant& plant, TLoopRecorder& recorder, QObject* parent)
    : QObject(parent), FPlant(plant) {
    // BuildBoxes has to come first: the group, the tooltips and the connections below all use the
    // widgets it creates, and those pointers are null until then.
    BuildBoxes();
    BuildGroup();
    SetToolTips();
    connect(FUp, &QPushButton::clicked, this, [this] { MakeStep(+1); });
    connect(FDown, &QPushButton::clicked, this, [this] { MakeStep(-1); });
    connect(FRamp, &QPushButton::clicked, this, &TStepPanel::StartRamp);
    recorder.OnSample([this](const lpt::TPlantSample& sample) {
        FStep.Feed(lpt::Milliseconds(sample.Time), sample.Code, TargetCode(sample.TargetVolts));
    });
    // "—" for every figure until the first step.
    ShowFigures();
}

void TStepPanel::BuildBoxes() {
    FSize = new QSpinBox;
    FSize->setObjectName(QStringLiteral("StepSize"));
    FSize->setRange(1, lpt::TLptPlant::LARGEST_CODE);
    FSize->setValue(DEFAULT_STEP_CODES);
    // A number being typed does not become the value until Enter is pressed or the box loses
    // focus.
    FSize->setKeyboardTracking(false);
    FUp = NamedButton(TSimText::tr("Скачок вверх"), "StepUp");
    FDown = NamedButton(TSimText::tr("Скачок вниз"), "StepDown");
    FSettleHold = new QSpinBox;
    FSettleHold->setObjectName(QStringLiteral("SettleHold"));
    FSettleHold->setRange(0, LONGEST_SETTLE_HOLD_MS);
    FSettleHold->setValue(DEFAULT_SETTLE_HOLD_MS);
    FSettleHold->setSingleStep(100);
    FSettleHold->setSuffix(TSimText::tr(" мс"));
    FSettleHold->setKeyboardTracking(false);
    FRamp = NamedButton(TSimText::tr("Разгон"), "Ramp");
    FFigures = new QLabel;
    FFigures->setObjectName(QStringLiteral("StepFigures"));
    FFigures->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Wrapped to the settings column's width, as the quality figures are.
    FFigures->setWordWrap(true);
}

void TStepPanel::BuildGroup() {
    FGroup = new QGroupBox(TSimText::tr("Скачок"));
    // The layout belongs to FGroup, so each box added below, the two in the nested button row
    // included, becomes its child and is deleted with it.
    auto* form = new QFormLayout(FGroup);
    form->addRow(TSimText::tr("Величина, коды"), FSize);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FUp);
    buttons->addWidget(FDown);
    form->addRow(buttons);
    form->addRow(TSimText::tr("Выдержка"), FSettleHold);
    form->addRow(FRamp);
    form->addRow(FFigures);
}

void TStepPanel::SetToolTips() {
    // The first arg fills both places of %1; the two-string arg then fills %2 and %3 in one pass.
    FSize->setToolTip(TSimText::tr("На сколько кодов скачок переносит цель (1…%1; один код — %2/%1 В, около %3 мВ)")
                          .arg(lpt::TDac::LARGEST_CODE)
                          .arg(TSimText::Number(lpt::TDac::FULL_SCALE_VOLTS),
                               TSimText::Number(lpt::TLptPlant::MILLIVOLTS_PER_CODE, 1)));
    FUp->setToolTip(
        TSimText::tr("Сразу поднять цель на заданное число кодов от того места, где она сейчас, и оставить её "
                     "в покое; с этого мгновения измеряется ответ слежения"));
    FDown->setToolTip(
        TSimText::tr("Сразу опустить цель на заданное число кодов от того места, где она сейчас, и оставить её "
                     "в покое; с этого мгновения измеряется ответ слежения"));
    FSettleHold->setToolTip(
        TSimText::tr("Сколько мс (0…%1) код должен непрерывно пробыть в зоне, чтобы счесть его установившимся; "
                     "выход из зоны раньше начинает отсчёт заново")
            .arg(LONGEST_SETTLE_HOLD_MS));
    FRamp->setToolTip(
        TSimText::tr("Пустить цель дрейфом от того места, где она сейчас, со скоростью из поля «Дрейф»: видно, что "
                     "слежение шагом в один код за такт догоняет цель не быстрее 1/такт кодов в секунду"));
    FFigures->setToolTip(TSimText::tr(
        "Ответ на последний скачок, в секундах от него: «до зоны» — когда код впервые оказался в мёртвой зоне "
        "вокруг цели; «установление» — последний вход в зону, после которого код пробыл в ней всю выдержку; "
        "перерегулирование — насколько код ушёл дальше первого кода в зоне в сторону скачка. "
        "«—»: ещё не известно"));
}

// FLastStep is stored with empty figures, so they are copied from FStep at each call and follow a
// step still being measured.
std::optional<TStepReport> TStepPanel::LastStep() const {
    std::optional<TStepReport> step = FLastStep;
    if (step) step->Figures = FStep.Figures();
    return step;
}

void TStepPanel::MakeStep(int direction) {
    // The plant caught up first: its samples up to now still belong to the
    // target before the step, and the measurement starts from now.
    const lpt::TPlantSample now = FPlant.Now();
    lpt::TPlantSettings s = FPlant.Settings();
    s.Motion = lpt::TTargetMotion::Still;
    // The target stays within the plant's range, so a step near an end is cut short: 10 codes down
    // from 4 codes above zero would give -6 and lands on 0.
    s.CentreVolts = std::clamp(now.TargetVolts + direction * FSize->value() / lpt::TLptPlant::CODES_PER_VOLT, 0.0,
                               lpt::TLptPlant::FULL_SCALE_VOLTS);
    // The dead band is turned from volts into codes, the unit the samples are fed in. The hold is
    // read once here, so a later change of the box applies to the next step.
    FStep.Start(lpt::Milliseconds(now.Time), direction, s.DeadBandVolts * lpt::TLptPlant::CODES_PER_VOLT,
                FSettleHold->value());
    FLastStep = TStepReport{FSize->value(), direction, FSettleHold->value(), {}};
    // The plant's sample of the new target at this moment is the
    // measurement's first.
    FPlant.SetSettings(s);
    emit PlantSettingsSet();
    ShowFigures();
}

void TStepPanel::StartRamp() {
    const lpt::TPlantSample now = FPlant.Now();
    // Working on a copy keeps the other settings, the drift's speed among them, as they were.
    lpt::TPlantSettings s = FPlant.Settings();
    s.Motion = lpt::TTargetMotion::Drift;
    // The plant restarts a drift from its centre.
    s.CentreVolts = now.TargetVolts;
    // A moving target never settles: a step still measured ends here, and
    // the figures of one that has settled stay.
    if (!FStep.Settled()) FStep.Stop();
    FPlant.SetSettings(s);
    emit PlantSettingsSet();
    ShowFigures();
}

void TStepPanel::ShowFigures() {
    const TStepFigures& f = FStep.Figures();
    // An empty FShownFigures equals no figures, so the first call writes the text even when
    // nothing is known yet.
    if (FShownFigures == f) return;
    FShownFigures = f;
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString unknown = QStringLiteral("—");
    // Times come in milliseconds and are shown in seconds: 250 gives 0.250, with the locale's
    // decimal mark. A time of zero is a known figure and shows as 0.000, not as a dash.
    const auto seconds = [&](const std::optional<double>& ms) {
        return ms ? TSimText::tr("%1 с").arg(locale.toString(*ms / 1000, 'f', STEP_TIME_DECIMALS)) : unknown;
    };
    const QString overshoot = f.OvershootCodes ? locale.toString(*f.OvershootCodes, 'f', 0) : unknown;
    FFigures->setText(TSimText::tr("до зоны %1 · установление %2 · перерегулирование, коды: %3")
                          .arg(seconds(f.ReachMs), seconds(f.SettleMs), overshoot));
}
