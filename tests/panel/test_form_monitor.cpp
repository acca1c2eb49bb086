// The line monitor: the data register read back and the two line lamps.
#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>

#include <ostream>

#include <gtest/gtest.h>

#include "form_fixture.h"

namespace {

class LineMonitor : public form_test::FormFixture<> {};

using lpt::TSensorState;

// The status bits other than the two sensor lines, which the lamps ignore.
constexpr std::uint8_t OTHER_BITS = 0x3F;

// The extra bits are ORed in. As long as they stay within 0x3F, the two sensor lines keep the
// state asked for.
constexpr std::uint8_t StatusOf(TSensorState state, std::uint8_t otherBits = 0) {
    return static_cast<std::uint8_t>(lpt::SensorStatus(state) | otherBits);
}

struct Status {
    std::uint8_t Byte;
    bool Pin11LampLit;
    bool Pin10LampLit;
};

// The cast matters: a uint8_t would be streamed as a character, not as a number.
void PrintTo(const Status& c, std::ostream* out) { *out << "status 0x" << std::hex << int(c.Byte); }

class StatusLamps : public LineMonitor, public ::testing::WithParamInterface<Status> {};

// Each lamp is lit while its line is low.
TEST_P(StatusLamps, LightForTheLowLines) {
    SetLines(GetParam().Byte);
    Form->Timer1Timer();
    // A lamp shows its state by being enabled, so isEnabled() stands for lit.
    EXPECT_EQ(Pin11Lamp->isEnabled(), GetParam().Pin11LampLit);
    EXPECT_EQ(Pin10Lamp->isEnabled(), GetParam().Pin10LampLit);
}

// The last two cases repeat the first two with the remaining bits set and must light the same
// lamps.
INSTANTIATE_TEST_SUITE_P(Bytes, StatusLamps,
                         ::testing::Values(Status{StatusOf(TSensorState::StepDown), true, false},
                                           Status{StatusOf(TSensorState::StepUp), false, true},
                                           Status{StatusOf(TSensorState::InStep), false, false},
                                           Status{StatusOf(TSensorState::BothLow), true, true},
                                           Status{StatusOf(TSensorState::StepDown, OTHER_BITS), true, false},
                                           Status{StatusOf(TSensorState::StepUp, OTHER_BITS), false, true}));

TEST_F(LineMonitor, ShowsTheDataRegisterReadBack) {
    // The text before any tick; the numbers shown later are not padded with zeros.
    EXPECT_EQ(ReadBack->text(), "Контр. кода  : 000");
    Simulator.PortOut(lpt::LPT_BASE_378, 7);
    Form->Timer1Timer();
    EXPECT_EQ(ReadBack->text(), "Контр. кода  :  7");
    Simulator.PortOut(lpt::LPT_BASE_378, 255);
    Form->Timer1Timer();
    EXPECT_EQ(ReadBack->text(), "Контр. кода  :  255");
    // The label must have room for three digits, or the end of the number would be cut off.
    EXPECT_GE(ReadBack->width(), ReadBack->fontMetrics().horizontalAdvance(ReadBack->text()));
}

TEST_F(LineMonitor, AnotherPortChosenTakesEffectAtTheNextTick) {
    Simulator.PortOut(lpt::LPT_BASE_378, 11);
    // A zero status byte is not the state with both lines low: the checks below expect the Pin11
    // lamp alone.
    Simulator.SetStatus(lpt::LPT_BASE_378, 0x00);
    Simulator.PortOut(lpt::LPT_BASE_278, 22);
    Simulator.SetStatus(lpt::LPT_BASE_278, lpt::SensorStatus(lpt::TSensorState::StepUp));
    Form->Timer1Timer();
    EXPECT_EQ(ReadBack->text(), "Контр. кода  :  11");
    EXPECT_TRUE(Pin11Lamp->isEnabled());
    EXPECT_FALSE(Pin10Lamp->isEnabled());

    Form->findChild<QComboBox*>("ComboBox1")->setCurrentIndex(1);
    // Choosing the port reads nothing by itself, so the old port's value stays until the tick.
    EXPECT_EQ(ReadBack->text(), "Контр. кода  :  11");

    Form->Timer1Timer();
    EXPECT_EQ(ReadBack->text(), "Контр. кода  :  22");
    EXPECT_FALSE(Pin11Lamp->isEnabled());
    EXPECT_TRUE(Pin10Lamp->isEnabled());
}

TEST_F(LineMonitor, RunsByItselfOnItsTimer) {
    Simulator.PortOut(lpt::LPT_BASE_378, 42);
    // Register and lines are both set before events are processed, so the tick that brings the
    // text also brings the lamps.
    SetLines(lpt::SensorStatus(lpt::TSensorState::BothLow));
    const QString expected = QStringLiteral("Контр. кода  :  42");
    QElapsedTimer waited;
    waited.start();
    while (ReadBack->text() != expected && waited.elapsed() < 2000) QTest::qWait(5);
    // Reached after two seconds at the latest; a timer that never ran fails here and shows the
    // text found.
    EXPECT_EQ(ReadBack->text(), expected);
    EXPECT_TRUE(Pin11Lamp->isEnabled());
    EXPECT_TRUE(Pin10Lamp->isEnabled());
}

}  // namespace
