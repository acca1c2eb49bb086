/*
 * Builds two groups of boxes that edit a plant's settings and keeps boxes and settings in step in
 * both directions. An edit by the user runs through Change, which copies the plant's present
 * settings, alters one field, gives the copy back to the plant and emits Changed. Show goes the
 * other way and fills the boxes with their signals blocked, so that nothing returns to the plant.
 * Both end in EnableMotionParameters, which greys out the boxes that have no effect under the
 * present choices. The band and the noise are millivolts in the boxes but volts in the settings,
 * so each direction converts them.
 */
#include "plantsettingspanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

#include "choicetexts.h"
#include "simtexts.h"

namespace {

using lpt::TLineOverride;
using lpt::TTargetMotion;

// The seed box's range; the command line takes no larger seed.
constexpr int LARGEST_SEED = static_cast<int>(lpt::PLANT_SETTING_RANGES.Seed.High);

// Decimals held: volts to the microvolt, millivolts to the microvolt,
// seconds to the millisecond, the speed factor to a ten-thousandth, the lag
// to the microsecond.
constexpr int VOLT_DECIMALS = 6;
constexpr int MILLIVOLT_DECIMALS = 3;
constexpr int SECOND_DECIMALS = 3;
constexpr int FACTOR_DECIMALS = 4;
constexpr int MILLISECOND_DECIMALS = 3;

// A number box that holds `decimals` decimals and shows them all, less the
// trailing zeros beyond `shown`: a slow drift of 0.0004 V/s reads as such,
// and what the box shows is the value it holds and gives the plant.
class TPreciseBox : public QDoubleSpinBox {
public:
    TPreciseBox(int decimals, int shown) : FShown(shown) { setDecimals(decimals); }

    // Formats with all the decimals held, then cuts zeros from the end until FShown decimals are
    // left. With 6 held and 3 shown, 0.0004 is first "0.000400" and ends as "0.0004", while 1.5
    // ends as "1.500".
    QString textFromValue(double value) const override {
        QString text = locale().toString(value, 'f', decimals());
        const QChar point = locale().decimalPoint().front();
        const qsizetype dot = text.indexOf(point);
        if (dot < 0) return text;
        qsizetype end = text.size();
        while (end > dot + 1 + FShown && text[end - 1] == u'0') --end;
        // When no decimals are left the point goes as well: with none to show, "20.000" becomes
        // "20", but 20.5 still reads "20.5".
        if (end == dot + 1) --end;
        text.truncate(end);
        // The locale may have put in group separators, which the box is not set to show. They are
        // removed last because dot and end are positions in the text that still contains them.
        if (!isGroupSeparatorShown()) text.remove(locale().groupSeparator());
        return text;
    }

private:
    int FShown;
};

// The band and the noise are shown in millivolts.
lpt::TSettingRange Millivolts(const lpt::TSettingRange& volts) {
    // The same factor multiplies the value in Show and divides it in ConnectNumbers. The three
    // must agree, or an edit would store a setting of the wrong size.
    return {volts.Low * lpt::TDac::MILLIVOLTS_PER_VOLT, volts.High * lpt::TDac::MILLIVOLTS_PER_VOLT, "mV"};
}

// The range and the step are in the unit the box shows, not necessarily the unit of the setting.
// The box is returned without a parent and gets one when a group's layout takes it in.
QDoubleSpinBox* NumberBox(const lpt::TSettingRange& range, double step, int decimals, int shown, const QString& suffix,
                          const char* name) {
    auto* box = new TPreciseBox(decimals, shown);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(range.Low, range.High);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    // Without keyboard tracking a typed number is signalled when it is finished, by Enter or by
    // leaving the box: typing 250 does not send 2 and 25 to the plant on the way. The arrows still
    // signal at each step.
    box->setKeyboardTracking(false);
    return box;
}

// The limits are cut to whole numbers toward zero, so a range given here should have whole ends.
QSpinBox* WholeBox(const lpt::TSettingRange& range, const QString& suffix, const char* name) {
    auto* box = new QSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(static_cast<int>(range.Low), static_cast<int>(range.High));
    box->setSuffix(suffix);
    box->setKeyboardTracking(false);
    return box;
}

QComboBox* OverrideBox(const char* name) {
    auto* box = new QComboBox;
    // Each item carries its enum value as data. Reading and showing go by that value and not by
    // the row, so the choices can be reordered without changing what a row means.
    for (const auto& item : OVERRIDE_CHOICES) box->addItem(TSimText::tr(item.Text), static_cast<int>(item.Override));
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

}  // namespace

// The order matters: the boxes must exist before they are laid out, connected or given tips.
// Connecting after building also keeps the changes made while filling and ranging the boxes, such
// as a combo box selecting its first item, from reaching the plant. The boxes do not show the
// plant's settings until Show is called.
TPlantSettingsPanel::TPlantSettingsPanel(lpt::TLptPlant& plant, QObject* parent) : QObject(parent), FPlant(plant) {
    BuildTargetBoxes();
    BuildTargetGroup();
    BuildSensorBoxes();
    BuildSensorGroup();
    ConnectNumbers();
    ConnectChoices();
    SetTargetTips();
    SetSensorTips();
}

void TPlantSettingsPanel::BuildTargetBoxes() {
    constexpr lpt::TPlantSettingRanges R = lpt::PLANT_SETTING_RANGES;
    FMotion = new QComboBox;
    FMotion->setObjectName(QStringLiteral("Motion"));
    for (const auto& item : MOTION_CHOICES) FMotion->addItem(TSimText::tr(item.Text), static_cast<int>(item.Motion));
    const QString volts = TSimText::tr(" В");
    const QString seconds = TSimText::tr(" с");
    FCentre = NumberBox(R.CentreVolts, 0.02, VOLT_DECIMALS, 3, volts, "Centre");
    FDrift = NumberBox(R.DriftVoltsPerSecond, 0.01, VOLT_DECIMALS, 3, TSimText::tr(" В/с"), "Drift");
    FAmplitude = NumberBox(R.SineAmplitudeVolts, 0.05, VOLT_DECIMALS, 3, volts, "Amplitude");
    FSinePeriod = NumberBox(R.SinePeriodSeconds, 1, SECOND_DECIMALS, 1, seconds, "SinePeriod");
    FWalkStep = NumberBox(R.WalkStepVolts, 0.005, VOLT_DECIMALS, 3, volts, "WalkStep");
    FStepHeight = NumberBox(R.StepHeightVolts, 0.05, VOLT_DECIMALS, 3, volts, "StepHeight");
    FStepPeriod = NumberBox(R.StepPeriodSeconds, 1, SECOND_DECIMALS, 1, seconds, "StepPeriod");
    FSpeed = NumberBox(R.Speed, 0.5, FACTOR_DECIMALS, 2, QStringLiteral(" ×"), "Speed");
    FSeed = new QSpinBox;
    FSeed->setObjectName(QStringLiteral("Seed"));
    // The upper limit is the one Show cuts a larger seed to, so both must go on using the same
    // constant.
    FSeed->setRange(static_cast<int>(R.Seed.Low), LARGEST_SEED);
    FSeed->setKeyboardTracking(false);
}

void TPlantSettingsPanel::BuildTargetGroup() {
    FTarget = new QGroupBox(TSimText::tr("Цель"));
    // The layout makes the group the parent of the boxes and their captions, so they are deleted
    // with it. The group itself has no parent yet.
    auto* form = new QFormLayout(FTarget);
    form->addRow(TSimText::tr("Движение"), FMotion);
    form->addRow(TSimText::tr("Центр"), FCentre);
    form->addRow(TSimText::tr("Дрейф"), FDrift);
    form->addRow(TSimText::tr("Амплитуда"), FAmplitude);
    form->addRow(TSimText::tr("Период синуса"), FSinePeriod);
    form->addRow(TSimText::tr("Шаг блуждания"), FWalkStep);
    form->addRow(TSimText::tr("Высота ступени"), FStepHeight);
    form->addRow(TSimText::tr("Период ступеней"), FStepPeriod);
    form->addRow(TSimText::tr("Скорость"), FSpeed);
    form->addRow(TSimText::tr("Зерно"), FSeed);
}

void TPlantSettingsPanel::BuildSensorBoxes() {
    constexpr lpt::TPlantSettingRanges R = lpt::PLANT_SETTING_RANGES;
    const QString millivolts = TSimText::tr(" мВ");
    FBand = NumberBox(Millivolts(R.DeadBandVolts), 5, MILLIVOLT_DECIMALS, 1, millivolts, "DeadBand");
    FNoise = NumberBox(Millivolts(R.NoiseVolts), 5, MILLIVOLT_DECIMALS, 1, millivolts, "Noise");
    FLag = NumberBox(R.LagMilliseconds, 5, MILLISECOND_DECIMALS, 0, TSimText::tr(" мс"), "Lag");
    // The delay in the whole milliseconds the plant takes.
    FDelay = WholeBox(R.DelayMilliseconds, TSimText::tr(" мс"), "Delay");
    // The arrows move by 5 ms, but a delay between those steps can still be typed.
    FDelay->setSingleStep(5);
    BuildPulseBoxes();
    FPin10Override = OverrideBox("Pin10Override");
    FPin11Override = OverrideBox("Pin11Override");
}

void TPlantSettingsPanel::BuildPulseBoxes() {
    constexpr lpt::TPlantSettingRanges R = lpt::PLANT_SETTING_RANGES;
    FPulseMode = new QCheckBox(TSimText::tr("импульсами"));
    FPulseMode->setObjectName(QStringLiteral("PulseMode"));
    FPulseLength = WholeBox(R.PulseMilliseconds, TSimText::tr(" мс"), "PulseLength");
    FPulseRepeat = WholeBox(R.PulseRepeatMilliseconds, TSimText::tr(" мс"), "PulseRepeat");
    // Qt shows this text in place of the number and its suffix when the box stands at its minimum,
    // so the low end of the range has to be the value that means no repeat.
    FPulseRepeat->setSpecialValueText(TSimText::tr("нет"));
}

void TPlantSettingsPanel::BuildSensorGroup() {
    FSensors = new QGroupBox(TSimText::tr("Датчики"));
    auto* form = new QFormLayout(FSensors);
    form->addRow(TSimText::tr("Мёртвая зона"), FBand);
    form->addRow(TSimText::tr("Шум, ±"), FNoise);
    form->addRow(TSimText::tr("Инерция"), FLag);
    form->addRow(TSimText::tr("Задержка"), FDelay);
    // The switch and the pulse length share one row, since the length counts only while the switch
    // is on.
    auto* pulse = new QHBoxLayout;
    pulse->addWidget(FPulseMode);
    pulse->addWidget(FPulseLength);
    form->addRow(TSimText::tr("Отход"), pulse);
    form->addRow(TSimText::tr("Повтор импульса"), FPulseRepeat);
    form->addRow(QStringLiteral("Pin10"), FPin10Override);
    form->addRow(QStringLiteral("Pin11"), FPin11Override);
}

void TPlantSettingsPanel::ConnectNumbers() {
    // Ties a box to a settings field through a pointer to member. The connected lambda copies the
    // field and the scale, because it outlives this call; the inner one may capture by reference,
    // because Change runs it before returning. The scale is the number of box units in one unit of
    // the setting: 50 mV divided by 1000 is stored as 0.05 V.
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
    // The whole-number boxes signal an int and not a double, so they are connected one by one
    // instead of through the helper above.
    connect(FDelay, &QSpinBox::valueChanged, this,
            [this](int ms) { Change([&](lpt::TPlantSettings& s) { s.DelayMilliseconds = ms; }); });
    connect(FSeed, &QSpinBox::valueChanged, this,
            [this](int seed) { Change([&](lpt::TPlantSettings& s) { s.Seed = static_cast<std::uint64_t>(seed); }); });
    connect(FPulseLength, &QSpinBox::valueChanged, this,
            [this](int ms) { Change([&](lpt::TPlantSettings& s) { s.PulseMilliseconds = ms; }); });
    connect(FPulseRepeat, &QSpinBox::valueChanged, this,
            [this](int ms) { Change([&](lpt::TPlantSettings& s) { s.PulseRepeatMilliseconds = ms; }); });
}

void TPlantSettingsPanel::ConnectChoices() {
    connect(FPulseMode, &QCheckBox::toggled, this,
            [this](bool on) { Change([&](lpt::TPlantSettings& s) { s.PulseMode = on; }); });
    connect(FMotion, &QComboBox::currentIndexChanged, this, [this] {
        // The motion is read from the item's data, so the row number the signal carries is not
        // used.
        const auto motion = static_cast<TTargetMotion>(FMotion->currentData().toInt());
        Change([&](lpt::TPlantSettings& s) { s.Motion = motion; });
    });
    // Serves both lines: the field pointer decides whether Pin10 or Pin11 is forced, and the box
    // is captured so that its own choice is read.
    const auto line = [this](QComboBox* box, TLineOverride lpt::TPlantSettings::*field) {
        connect(box, &QComboBox::currentIndexChanged, this, [this, box, field] {
            const auto force = static_cast<TLineOverride>(box->currentData().toInt());
            Change([&](lpt::TPlantSettings& s) { s.*field = force; });
        });
    };
    line(FPin10Override, &lpt::TPlantSettings::Pin10);
    line(FPin11Override, &lpt::TPlantSettings::Pin11);
}

void TPlantSettingsPanel::SetTargetTips() {
    // What each box does and in which unit, for a student on their own.
    FMotion->setToolTip(TSimText::tr("Как движется цель: покой, дрейф, синус, случайное блуждание или ступеньки"));
    // %1 stands twice in the text and the first argument fills both places; the second then fills
    // %2. The figures come from the DAC's constants, so the tip follows them if they change.
    FCentre->setToolTip(TSimText::tr("Центр движения цели, В (0…%1 В; %1 В соответствует коду %2)")
                            .arg(TSimText::Number(lpt::TDac::FULL_SCALE_VOLTS))
                            .arg(lpt::TDac::LARGEST_CODE));
    FDrift->setToolTip(TSimText::tr("Скорость дрейфа цели, В/с; у 0 и %1 В дрейф меняет направление")
                           .arg(TSimText::Number(lpt::TDac::FULL_SCALE_VOLTS)));
    FAmplitude->setToolTip(TSimText::tr("Амплитуда синуса, В"));
    FSinePeriod->setToolTip(TSimText::tr("Период синуса, с"));
    FWalkStep->setToolTip(TSimText::tr("Шаг случайного блуждания вверх или вниз каждые %1 с, В")
                              .arg(TSimText::Number(lpt::TLptPlant::WALK_STEP_INTERVAL_SECONDS)));
    FStepHeight->setToolTip(TSimText::tr("Высота ступеней (размах прямоугольной волны около центра), В"));
    FStepPeriod->setToolTip(TSimText::tr("Период ступеней, с"));
    FSpeed->setToolTip(TSimText::tr("Во сколько раз быстрее движется цель (множитель)"));
    FSeed->setToolTip(
        TSimText::tr("Начальное число случайных блужданий и шума: одно и то же число даёт один и тот же прогон"));
}

void TPlantSettingsPanel::SetSensorTips() {
    FBand->setToolTip(TSimText::tr("Полная ширина мёртвой зоны вокруг цели, мВ: внутри неё обе линии высокие"));
    FNoise->setToolTip(TSimText::tr("Наибольший шум датчиков, ± мВ (0: без шума)"));
    // The 63 % is 1 - 1/e, the share of a step that a first-order lag covers in one time constant,
    // whatever the constant's length.
    FLag->setToolTip(
        TSimText::tr("Инерция объекта между ЦАП и измеряемой величиной: постоянная времени, мс (0: без инерции). "
                     "После шага кода величина проходит 63 % шага за это время. Датчики видят шаг не сразу, и "
                     "код проскакивает цель; одна инерция даёт затухающие качания, с запаздыванием они не затухают"));
    FDelay->setToolTip(
        TSimText::tr("Запаздывание между ЦАП и измеряемой величиной, до инерции, целые мс (0: без запаздывания): "
                     "величина повторяет напряжение ЦАП столько мс назад. Если оно не короче такта слежения, код "
                     "качается вокруг цели, тем шире, чем оно и инерция длиннее"));
    FPulseMode->setToolTip(TSimText::tr("Датчики сообщают каждый выход из зоны коротким импульсом, а не уровнем"));
    FPulseLength->setToolTip(TSimText::tr("Длительность импульса датчика, мс"));
    FPulseRepeat->setToolTip(
        TSimText::tr("Пока величина вне зоны, импульс повторяется через столько мс от начала "
                     "прошлого, как у аварийных выходов; «нет»: один импульс на выход"));
    FPin10Override->setToolTip(
        TSimText::tr("Линия Pin10 (бит 7 регистра состояния): от датчика или принудительно высокая или низкая"));
    FPin11Override->setToolTip(
        TSimText::tr("Линия Pin11 (бит 6 регистра состояния): от датчика или принудительно высокая или низкая"));
}

// Starting from the plant's settings and not from the boxes keeps the other fields exact where a
// box shows them rounded or cut: with a delay of 2.5 ms the box reads 3, and editing the noise
// leaves 2.5 in the settings. The plant is updated before Changed is emitted, so a receiver that
// asks the plant finds the new settings there.
void TPlantSettingsPanel::Change(const std::function<void(lpt::TPlantSettings&)>& change) {
    lpt::TPlantSettings s = FPlant.Settings();
    change(s);
    FPlant.SetSettings(s);
    EnableMotionParameters();
    emit Changed(s);
}

// Fills the boxes from s without touching the plant. A value outside a box's range appears as the
// nearest limit, and one with more decimals than the box holds appears rounded; s itself is not
// altered.
void TPlantSettingsPanel::Show(const lpt::TPlantSettings& s) {
    QList<QWidget*> boxes = {FMotion,     FCentre,      FDrift,       FAmplitude,     FSinePeriod,   FWalkStep,
                             FStepHeight, FStepPeriod,  FSpeed,       FBand,          FNoise,        FSeed,
                             FPulseMode,  FPulseLength, FPulseRepeat, FPin10Override, FPin11Override};
    boxes << FLag << FDelay;
    // Unblocked, each box that changed would call Change, write its rounded or cut value into the
    // plant and emit Changed in the middle of the refill. A new box has to join this list as well
    // as get its own line below.
    for (QWidget* box : boxes) box->blockSignals(true);
    // The row is looked up by the enum value stored with the item, the counterpart of the reading
    // in ConnectChoices.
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
    // The seed is limited while still 64 bits wide and narrowed afterwards. Narrowed first, a seed
    // of 4294967296 would turn into 0; this way the box shows LARGEST_SEED.
    FSeed->setValue(static_cast<int>(std::min<std::uint64_t>(s.Seed, LARGEST_SEED)));
    FPulseMode->setChecked(s.PulseMode);
    FPulseLength->setValue(s.PulseMilliseconds);
    FPulseRepeat->setValue(s.PulseRepeatMilliseconds);
    FPin10Override->setCurrentIndex(FPin10Override->findData(static_cast<int>(s.Pin10)));
    FPin11Override->setCurrentIndex(FPin11Override->findData(static_cast<int>(s.Pin11)));
    for (QWidget* box : boxes) box->blockSignals(false);
    // Needed here because the blocked signals kept Change, which otherwise does this, from
    // running.
    EnableMotionParameters();
}

// Judges by what the boxes hold and not by the plant's settings, so it must run after they have
// their new values. A box greyed out keeps its number, and the setting behind it stays as it was.
void TPlantSettingsPanel::EnableMotionParameters() {
    const auto motion = static_cast<TTargetMotion>(FMotion->currentData().toInt());
    // "Дрейф" is not greyed out with other motions: "Разгон" drifts at its rate
    // from any of them.
    FAmplitude->setEnabled(motion == TTargetMotion::Sine);
    FSinePeriod->setEnabled(motion == TTargetMotion::Sine);
    FWalkStep->setEnabled(motion == TTargetMotion::RandomWalk);
    // The seed feeds both the random walk and the sensor noise, so with a sine target it can still
    // be edited once the noise is above 0.
    FSeed->setEnabled(motion == TTargetMotion::RandomWalk || FNoise->value() > 0);
    FStepHeight->setEnabled(motion == TTargetMotion::Steps);
    FStepPeriod->setEnabled(motion == TTargetMotion::Steps);
    // The length and the repeat describe pulses, so they are open for editing just while the
    // sensors report by pulses.
    FPulseLength->setEnabled(FPulseMode->isChecked());
    FPulseRepeat->setEnabled(FPulseMode->isChecked());
}
