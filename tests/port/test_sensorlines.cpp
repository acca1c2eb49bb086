// The sensor-line decoder of the port layer, against the status bytes the
// hardware gives: written out here, as everywhere else tests build them
// through the decoder.
#include <cstdint>

#include <gtest/gtest.h>

#include "lptregisters.h"

using lpt::SensorLines;
using lpt::SensorState;
using lpt::SensorStatus;
using lpt::TSensorLines;
using lpt::TSensorState;

namespace {

struct StateCase {
    TSensorState State;
    std::uint8_t Status;
    bool Pin10High;
    bool Pin11High;
};

class SensorDecoding : public ::testing::TestWithParam<StateCase> {};

TEST_P(SensorDecoding, NamesTheStateOfEachStatusByteAndBuildsItBack) {
    const StateCase& c = GetParam();
    EXPECT_EQ(SensorStatus(c.State), c.Status);
    EXPECT_EQ(SensorState(c.Status), c.State);
    EXPECT_EQ(SensorLines(c.Status), (TSensorLines{c.Pin10High, c.Pin11High}));
    EXPECT_EQ(SensorStatus(TSensorLines{c.Pin10High, c.Pin11High}), c.Status);
    EXPECT_EQ(SensorLines(c.State), (TSensorLines{c.Pin10High, c.Pin11High}));
}

// Bit 7 (Busy, pin 11) reads set while "Pin10" is low; bit 6 (nAck, pin 10)
// reads set while "Pin11" is high.
INSTANTIATE_TEST_SUITE_P(States, SensorDecoding,
                         ::testing::Values(StateCase{TSensorState::InStep, 0x40, true, true},
                                           StateCase{TSensorState::StepUp, 0xC0, false, true},
                                           StateCase{TSensorState::StepDown, 0x00, true, false},
                                           StateCase{TSensorState::BothLow, 0x80, false, false}));

TEST(SensorDecoding, IgnoresEveryOtherStatusBit) {
    for (unsigned status = 0; status < 256; ++status) {
        const auto byte = static_cast<std::uint8_t>(status);
        EXPECT_EQ(SensorLines(byte), SensorLines(static_cast<std::uint8_t>(byte & 0xC0))) << status;
        EXPECT_EQ(SensorStatus(SensorState(byte)), byte & 0xC0) << status;
    }
}

}  // namespace
