// Automatic tracking: the tracking tick in both modes, the single-pulse
// step and its latch, the tick period, and the loop closed over the plant.
//
// The handlers are called directly, as their timers would call them; no
// test waits for a timer to fire.
#include <QApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <chrono>
#include <deque>

#include <ostream>

#include <gtest/gtest.h>

#include "form_fixture.h"
#include "plant.h"
#include "stepped_clock.h"
#include "late_tick_figures.h"
#include "timebase.h"

namespace {

using form_test::DATA_378;
using form_test::Writes;

constexpr std::uint16_t STATUS_378 = lpt::LPT_BASE_378 + lpt::LPT_STATE;

// Status bytes of the port the window selects.
constexpr std::uint8_t BOTH_HIGH = lpt::SensorStatus(lpt::TSensorState::InStep);
constexpr std::uint8_t BOTH_LOW = lpt::SensorStatus(lpt::TSensorState::BothLow);
constexpr std::uint8_t ONLY_PIN10_LOW = lpt::SensorStatus(lpt::TSensorState::StepUp);
constexpr std::uint8_t ONLY_PIN11_LOW = lpt::SensorStatus(lpt::TSensorState::StepDown);

// The simulated machine, counting the reads of the status register; while a
// script is given, each read first sets the lines to its next byte.
class TCountingSimulator : public lpt::TLptSimulator {
public:
    std::uint8_t PortIn(std::uint16_t address) override {
        if (address == STATUS_378) {
            ++StatusReads;
            if (!Script.empty()) {
                SetStatus(lpt::LPT_BASE_378, Script.front());
                Script.pop_front();
            }
        }
        return TLptSimulator::PortIn(address);
    }

    int StatusReads = 0;
    std::deque<std::uint8_t> Script;
};

class Tracking : public form_test::FormFixture<TCountingSimulator> {
protected:
    Tracking() { Simulator.StatusReads = 0; }

    void Timer2Tick() { Invoke("Timer2Timer"); }
    void Timer3Fires() { Invoke("Timer3Timer"); }

    int Latch() const { return TForm1::Tag(Timer3); }
};

struct ContinuousCase {
    std::uint8_t Status;
    int CodeAfter;
    bool GreenLit;
    bool RedShown;
    // Every test of a line is a read of its own, and a test whose answer is
    // already known is not made.
    int StatusReads;
};

void PrintTo(const ContinuousCase& c, std::ostream* out) { *out << "status 0x" << std::hex << int(c.Status); }

class ContinuousTick : public Tracking, public ::testing::WithParamInterface<ContinuousCase> {};

TEST_P(ContinuousTick, StepsWhileTheLinesDisagreeAndShowsTheLamps) {
    const ContinuousCase& c = GetParam();
    SetLines(c.Status);
    Green->setEnabled(!c.GreenLit);
    Red->setVisible(!c.RedShown);

    Timer2Tick();

    EXPECT_EQ(Code->Text().toInt(), c.CodeAfter);
    EXPECT_EQ(Green->isEnabled(), c.GreenLit);
    EXPECT_EQ(!Red->isHidden(), c.RedShown);
    EXPECT_EQ(Simulator.StatusReads, c.StatusReads);
    const Writes expected = c.CodeAfter == 128 ? Writes{} : Writes{{DATA_378, std::uint8_t(c.CodeAfter)}};
    EXPECT_EQ(Simulator.Writes(), expected);
    EXPECT_FALSE(Timer3->isActive());
}

INSTANTIATE_TEST_SUITE_P(RawStatus, ContinuousTick,
                         ::testing::Values(ContinuousCase{ONLY_PIN10_LOW, 129, false, false, 6},
                                           ContinuousCase{ONLY_PIN11_LOW, 127, false, false, 6},
                                           ContinuousCase{BOTH_HIGH, 128, true, false, 3},
                                           ContinuousCase{BOTH_LOW, 128, true, true, 5}));

TEST_F(Tracking, ContinuousModeStepsAgainAtEveryTick) {
    SetLines(ONLY_PIN10_LOW);
    for (int i = 0; i < 3; ++i) Timer2Tick();
    EXPECT_EQ(Code->Text(), "131");
    EXPECT_EQ(Simulator.Writes(), (Writes{{DATA_378, 129}, {DATA_378, 130}, {DATA_378, 131}}));
    EXPECT_EQ(LogLines().size(), 3);
}

// The lines move between the reads of one tick: each test sees them as they
// are at its own read.
TEST_F(Tracking, EveryLineTestReadsTheLinesAnew) {
    Green->setEnabled(true);
    Simulator.Script = {BOTH_HIGH,      ONLY_PIN11_LOW,  // Pin10 high and Pin11 low: not both high
                        ONLY_PIN10_LOW, ONLY_PIN10_LOW,  // Pin10 low and Pin11 high: not both low
                        ONLY_PIN11_LOW, ONLY_PIN11_LOW,  // Pin10 high, Pin11 low: a step down
                        BOTH_LOW,       BOTH_LOW};       // both low: the red lamp
    Timer2Tick();
    EXPECT_TRUE(Simulator.Script.empty());
    EXPECT_EQ(Simulator.StatusReads, 8);
    EXPECT_EQ(Code->Text(), "127");
    EXPECT_FALSE(Green->isEnabled());
    EXPECT_FALSE(Red->isHidden());
}

TEST_F(Tracking, ADepartureStartsTheOneShotWithoutRestartingARunningOne) {
    SinglePulse->setChecked(true);
    Green->setEnabled(true);
    SetLines(ONLY_PIN11_LOW);

    Timer2Tick();
    ASSERT_TRUE(Timer3->isActive());
    EXPECT_EQ(Code->Text(), "128");
    EXPECT_TRUE(Green->isEnabled());  // only the one-shot darkens it in this mode
    const int first = Timer3->remainingTime();
    EXPECT_GT(first, 900);

    QThread::msleep(100);
    Timer2Tick();
    EXPECT_TRUE(Timer3->isActive());
    EXPECT_LE(Timer3->remainingTime(), first - 80);
    EXPECT_EQ(Code->Text(), "128");
    EXPECT_TRUE(Simulator.Writes().empty());
}

struct FiringCase {
    std::uint8_t StatusAtFiring;
    int CodeAfter;
};

void PrintTo(const FiringCase& c, std::ostream* out) {
    *out << "status 0x" << std::hex << int(c.StatusAtFiring) << " at firing";
}

class PulseFiring : public Tracking, public ::testing::WithParamInterface<FiringCase> {};

// The departure seen by the tick is one of the lines low; the direction is
// taken from the lines when the one-shot fires.
TEST_P(PulseFiring, StepsOnceByTheLinesAtFiringAndSpendsTheLatch) {
    SinglePulse->setChecked(true);
    SetLines(ONLY_PIN11_LOW);
    Timer2Tick();
    ASSERT_TRUE(Timer3->isActive());
    Green->setEnabled(true);

    SetLines(GetParam().StatusAtFiring);
    Timer3Fires();

    EXPECT_EQ(Code->Text().toInt(), GetParam().CodeAfter);
    EXPECT_FALSE(Green->isEnabled());
    EXPECT_EQ(Latch(), 1);
    EXPECT_FALSE(Timer3->isActive());
}

INSTANTIATE_TEST_SUITE_P(Directions, PulseFiring,
                         ::testing::Values(FiringCase{ONLY_PIN10_LOW, 129}, FiringCase{BOTH_LOW, 129},
                                           FiringCase{ONLY_PIN11_LOW, 127}, FiringCase{BOTH_HIGH, 128}));

TEST_F(Tracking, ASpentLatchStepsNoMoreUntilBothLinesAreSeenHigh) {
    SinglePulse->setChecked(true);
    SetLines(ONLY_PIN10_LOW);
    Timer2Tick();
    Timer3Fires();
    ASSERT_EQ(Code->Text(), "129");

    // The lines stay away from rest: the one-shot runs again but steps no
    // more, and leaves the lamp as it is.
    Green->setEnabled(true);
    Timer2Tick();
    ASSERT_TRUE(Timer3->isActive());
    Timer3Fires();
    EXPECT_EQ(Code->Text(), "129");
    EXPECT_TRUE(Green->isEnabled());
    EXPECT_FALSE(Timer3->isActive());
    EXPECT_EQ(Latch(), 1);

    SetLines(BOTH_HIGH);
    Green->setEnabled(false);
    Timer2Tick();
    EXPECT_EQ(Latch(), 0);
    EXPECT_TRUE(Green->isEnabled());
    EXPECT_FALSE(Timer3->isActive());

    SetLines(ONLY_PIN10_LOW);
    Timer2Tick();
    Timer3Fires();
    EXPECT_EQ(Code->Text(), "130");
    EXPECT_EQ(Simulator.Writes(), (Writes{{DATA_378, 129}, {DATA_378, 130}}));
}

TEST_F(Tracking, ADepartureOverBeforeTheFiringStepsNothingAndTheNextTickReArms) {
    SinglePulse->setChecked(true);
    SetLines(BOTH_LOW);
    Timer2Tick();
    EXPECT_TRUE(Green->isEnabled());  // both low is in step for the lamp
    EXPECT_FALSE(Red->isHidden());
    ASSERT_TRUE(Timer3->isActive());

    SetLines(BOTH_HIGH);
    Timer3Fires();
    EXPECT_EQ(Code->Text(), "128");
    EXPECT_FALSE(Green->isEnabled());
    EXPECT_EQ(Latch(), 1);
    EXPECT_TRUE(Simulator.Writes().empty());

    Timer2Tick();
    EXPECT_EQ(Latch(), 0);
    EXPECT_TRUE(Green->isEnabled());
    EXPECT_TRUE(Red->isHidden());
}

TEST_F(Tracking, WithAutoOffTheTickDoesNothingAtAll) {
    Auto->setChecked(false);
    SetLines(ONLY_PIN10_LOW);
    Green->setEnabled(true);
    Red->setVisible(true);
    for (const bool pulse : {false, true}) {
        SinglePulse->setChecked(pulse);
        Timer2Tick();
    }
    EXPECT_EQ(Code->Text(), "128");
    EXPECT_TRUE(Green->isEnabled());
    EXPECT_FALSE(Red->isHidden());
    EXPECT_FALSE(Timer3->isActive());
    EXPECT_EQ(Simulator.StatusReads, 0);
    EXPECT_TRUE(Simulator.Writes().empty());
}

TEST_F(Tracking, ARunningOneShotStillFiresOnceWithAutoOffOrTheModeSwitched) {
    for (const bool autoOff : {true, false}) {
        SCOPED_TRACE(autoOff ? "auto off" : "switched to continuous");
        Auto->setChecked(true);
        SinglePulse->setChecked(true);
        TForm1::SetTag(Timer3, 0);
        SettleAt(128);
        SetLines(ONLY_PIN10_LOW);
        Timer2Tick();
        ASSERT_TRUE(Timer3->isActive());

        if (autoOff) {
            Auto->setChecked(false);
        } else {
            Continuous->setChecked(true);
        }
        Green->setEnabled(true);
        Timer3Fires();
        EXPECT_EQ(Code->Text(), "129");
        EXPECT_FALSE(Green->isEnabled());
        EXPECT_EQ(Latch(), 1);
        EXPECT_FALSE(Timer3->isActive());
    }
}

struct LimitCase {
    int Code;
    std::uint8_t Status;
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << "code " << c.Code; }

class StepAtTheLimit : public Tracking, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(StepAtTheLimit, ChangesNothing) {
    SettleAt(GetParam().Code);
    SetLines(GetParam().Status);
    Timer2Tick();
    SinglePulse->setChecked(true);
    Timer2Tick();
    Timer3Fires();
    EXPECT_EQ(Code->Text().toInt(), GetParam().Code);
    EXPECT_TRUE(Simulator.Writes().empty());
    EXPECT_TRUE(LogText().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ends, StepAtTheLimit,
                         ::testing::Values(LimitCase{255, ONLY_PIN10_LOW}, LimitCase{0, ONLY_PIN11_LOW}));

// Lateness is judged on the window's time base, here a clock moved by hand
// between the ticks.
TEST_F(Tracking, ALateTickIsCountedWithItsWaitAndEveryRestartForgetsTheTickBefore) {
    using namespace std::chrono_literals;
    plant_test::TSteppedClock clock;
    Form->UseTimeBase(TTimeBase(clock.Clock()));
    Speed->SetValue(10);
    SetLines(BOTH_HIGH);
    const auto tickAfter = [&](std::chrono::microseconds wait) {
        clock.Advance(wait);
        Timer2Tick();
    };
    tickAfter(0ms);
    tickAfter(10ms);
    tickAfter(15ms);  // one and a half periods: not yet late
    tickAfter(40ms);
    tickAfter(10ms);
    EXPECT_EQ(Form->LateTicks().Total(), (TLateTickFigures{1, 40ms}));
    const std::chrono::microseconds lateAt = Form->TimeBase().Now() - 10ms;
    EXPECT_EQ(Form->LateTicks().Between(lateAt, lateAt), (TLateTickFigures{1, 40ms}));

    // "Авто" off for a second: the first tick after it is on again has no
    // tick before it.
    Auto->setChecked(false);
    tickAfter(10ms);
    clock.Advance(1000ms);
    Auto->setChecked(true);
    tickAfter(0ms);
    tickAfter(10ms);
    // A new period: the first tick of it is not judged by the old one.
    Speed->SetValue(100);
    tickAfter(100ms);
    tickAfter(100ms);
    Speed->SetValue(10);
    tickAfter(60ms);
    tickAfter(10ms);
    EXPECT_EQ(Form->LateTicks().Total(), (TLateTickFigures{1, 40ms}));
    tickAfter(16ms);
    EXPECT_EQ(Form->LateTicks().Total(), (TLateTickFigures{2, 40ms}));
}

TEST_F(Tracking, TheSpeedSetsBothPeriodsAndLeavesAStoppedOneShotStopped) {
    Speed->SetValue(50);
    EXPECT_EQ(Timer2->interval(), 50);
    EXPECT_EQ(Timer3->interval(), 50);
    EXPECT_TRUE(Timer2->isActive());
    EXPECT_FALSE(Timer3->isActive());
}

TEST_F(Tracking, ThePeriodRestartsTheTimersOnlyWhenItChanges) {
    SinglePulse->setChecked(true);
    SetLines(ONLY_PIN10_LOW);
    Timer2Tick();
    ASSERT_TRUE(Timer3->isActive());
    const int timer2Left = Timer2->remainingTime();
    const int timer3Left = Timer3->remainingTime();

    QThread::msleep(100);
    Speed->SetText(QStringLiteral(" 1000"));  // another text, the same period
    EXPECT_EQ(Timer2->interval(), 1000);
    EXPECT_LE(Timer2->remainingTime(), timer2Left - 80);
    EXPECT_LE(Timer3->remainingTime(), timer3Left - 80);

    Speed->SetValue(2000);
    EXPECT_GT(Timer2->remainingTime(), 1900);
    EXPECT_GT(Timer3->remainingTime(), 1900);
    EXPECT_TRUE(Timer3->isActive());
}

TEST_F(Tracking, TypingThePeriodSetsItAtEveryKeystroke) {
    Speed->findChild<QLineEdit*>()->selectAll();
    const auto type = [this](char c) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (c - '0'), Qt::NoModifier, QString(QLatin1Char(c)));
        QApplication::sendEvent(Speed, &press);
    };
    type('5');
    EXPECT_EQ(Speed->Text(), "5");
    EXPECT_EQ(Timer2->interval(), 5);
    EXPECT_EQ(Timer3->interval(), 5);
    type('0');
    EXPECT_EQ(Timer2->interval(), 50);
    EXPECT_EQ(Timer3->interval(), 50);
}

// A period set before each transient text, other than the one at start.
constexpr int LAST_VALID_PERIOD = 250;

struct TransientCase {
    const char* Text;
    int Interval;
};

void PrintTo(const TransientCase& c, std::ostream* out) { *out << '"' << c.Text << '"'; }

class TransientPeriod : public Tracking, public ::testing::WithParamInterface<TransientCase> {};

// The field's text stays as typed until the focus leaves it; a text that is
// no period within the field's range leaves the timers at the last period
// they had, and a valid one reaches them at once.
TEST_P(TransientPeriod, ReachesTheTimersOnlyWhenValid) {
    Speed->SetValue(LAST_VALID_PERIOD);
    Speed->SetText(QString::fromLatin1(GetParam().Text));
    EXPECT_EQ(Speed->Text(), QString::fromLatin1(GetParam().Text));
    EXPECT_EQ(Timer2->interval(), GetParam().Interval);
    EXPECT_EQ(Timer3->interval(), GetParam().Interval);
    EXPECT_TRUE(Timer2->isActive());
    EXPECT_FALSE(Timer3->isActive());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TransientPeriod,
    ::testing::Values(TransientCase{"0", LAST_VALID_PERIOD}, TransientCase{"-5", LAST_VALID_PERIOD},
                      TransientCase{"-2147483648", LAST_VALID_PERIOD}, TransientCase{"", LAST_VALID_PERIOD},
                      TransientCase{"-", LAST_VALID_PERIOD}, TransientCase{"+", LAST_VALID_PERIOD},
                      TransientCase{"1000000", LAST_VALID_PERIOD}, TransientCase{"2147483647", LAST_VALID_PERIOD},
                      TransientCase{"99999999999", LAST_VALID_PERIOD}, TransientCase{"$10", 16}, TransientCase{"1", 1},
                      TransientCase{"999999", 999999}, TransientCase{" 40", 40}));

TEST_F(Tracking, ClearingAndRetypingThePeriodKeepsTheLastValidOneMeanwhile) {
    QLineEdit* field = Speed->findChild<QLineEdit*>();
    field->selectAll();
    QTest::keyClick(Speed, Qt::Key_Delete);
    EXPECT_EQ(Speed->Text(), "");
    EXPECT_EQ(Timer2->interval(), 1000);
    QTest::keyClick(Speed, Qt::Key_Minus);
    EXPECT_EQ(Timer2->interval(), 1000);
    QTest::keyClick(Speed, Qt::Key_Backspace);
    QTest::keyClick(Speed, Qt::Key_0);
    EXPECT_EQ(Speed->Text(), "0");
    EXPECT_EQ(Timer2->interval(), 1000);
    EXPECT_EQ(Timer3->interval(), 1000);
    QTest::keyClick(Speed, Qt::Key_Backspace);
    QTest::keyClick(Speed, Qt::Key_7);
    EXPECT_EQ(Timer2->interval(), 7);
    EXPECT_EQ(Timer3->interval(), 7);
}

// The whole loop over the simulated port: the plant's sensors agree once
// the code reaches their target.
TEST(TrackingLoop, SettlesAtThePlantsTargetInContinuousMode) {
    lpt::TLptSimulator simulator;
    simulator.SetPortPresent(lpt::LPT_BASE_3BC, false);
    lpt::TLptPlant plant(simulator, lpt::LPT_BASE_378, 150);
    TForm1 form(simulator);
    auto* code = form.findChild<TSpinEdit*>("SpinEdit1");
    auto* green = form.findChild<TLampButton*>("SpeedButton3");
    ASSERT_EQ(code->Value(), 128);

    for (int tick = 0; tick < 40; ++tick) {
        ASSERT_TRUE(QMetaObject::invokeMethod(&form, "Timer2Timer"));
    }

    EXPECT_EQ(code->Value(), 150);
    EXPECT_EQ(simulator.Peek(DATA_378), 150);
    EXPECT_EQ(simulator.Peek(STATUS_378), lpt::TLptPlant::STATUS_AT_TARGET);
    EXPECT_TRUE(green->isEnabled());
    EXPECT_TRUE(form.findChild<TLampButton*>("SpeedButton4")->isHidden());
}

}  // namespace
