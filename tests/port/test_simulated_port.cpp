// The connection over the simulated ports: what reaches which register, the
// probe, and the plant behind the sensor lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "lptio.h"
#include "plant.h"
#include "simulator.h"

using namespace lpt;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Write = TLptSimulator::TRegisterWrite;

namespace {

enum class TPath { Driver, Direct };

// A simulator set up for one access path: the device on an NT-family system,
// or the port instructions on a 9x-family system without the device.
void UsePath(TLptSimulator& sim, TPath path) {
    // Driver needs no branch because a fresh simulator already offers the device. Each test calls
    // this before it builds the TLptPortConnection, whose constructor already probes the ports.
    if (path == TPath::Direct) {
        sim.SetPlatformId(LPT_VER_PLATFORM_WIN32_WINDOWS);
        sim.SetDeviceAvailable(false);
    }
}

const char* PathName(TPath path) { return path == TPath::Driver ? "Driver" : "Direct"; }

void PrintTo(TPath path, std::ostream* os) { *os << PathName(path); }

}  // namespace

// No ClearWrites comes before the final check, so it also covers construction: a closed connection
// must not send even the probe's patterns. Error 2 is the file-not-found code of Windows.
TEST(ClosedConnection, ReadsZeroWritesNothingAndFindsNoPort) {
    TLptSimulator sim;
    sim.SetDeviceAvailable(false);
    TLptPortConnection lpt(sim);
    ASSERT_FALSE(lpt.IsOpen());
    EXPECT_EQ(sim.GetLastError(), 2u);
    for (const std::uint8_t port : {LPT1, LPT2, LPT3}) {
        for (const std::uint8_t reg : {LPT_DATA, LPT_STATE, LPT_CONTROL}) {
            EXPECT_EQ(lpt.ReadPort(port, reg), 0) << int(port | reg);
        }
        EXPECT_FALSE(lpt.WritePort(port, LPT_DATA, 0x55));
        EXPECT_FALSE(lpt.ProbePort(port));
    }
    EXPECT_TRUE(sim.Writes().empty());
}

TEST(NineXFamily, IsOpenThoughTheDeviceDidNotOpen) {
    TLptSimulator sim;
    UsePath(sim, TPath::Direct);
    TLptPortConnection lpt(sim);
    EXPECT_TRUE(lpt.IsOpen());
    // Construction has already probed the ports and left writes in the record; without this the
    // single-write expectation below would fail.
    sim.ClearWrites();
    EXPECT_TRUE(lpt.WritePort(LPT2, LPT_DATA, 0x81));
    EXPECT_EQ(lpt.ReadPort(LPT2, LPT_DATA), 0x81);
    EXPECT_THAT(sim.Writes(), ElementsAre(Write{0x378, 0x81}));
}

class AddressDecoding : public ::testing::TestWithParam<TPath> {};

TEST_P(AddressDecoding, EveryAddressByteReachesItsRegister) {
    TLptSimulator sim;
    UsePath(sim, GetParam());
    TLptPortConnection lpt(sim);
    ASSERT_TRUE(lpt.IsOpen());

    struct TCase {
        int First, Last;
        std::uint16_t Base;
    };
    // The high four bits choose the port and the low three the register: 0x2A gives 0x378 + 2 =
    // 0x37A. Only 0x10 to 0x1F and 0x20 to 0x2F have bases of their own; the rest fall to 0x278.
    const TCase ranges[] = {
        {0x00, 0x0F, 0x278}, {0x10, 0x1F, 0x3BC}, {0x20, 0x2F, 0x378}, {0x30, 0x3F, 0x278}, {0x40, 0xFF, 0x278}};
    for (const auto& range : ranges) {
        for (int address = range.First; address <= range.Last; ++address) {
            sim.ClearWrites();
            TLptTransfer record{static_cast<std::uint8_t>(address), 0x3C};
            ASSERT_TRUE(lpt.WritePorts(&record, 1));
            const auto expected = static_cast<std::uint16_t>(range.Base + (address & 7));
            ASSERT_THAT(sim.Writes(), ElementsAre(Write{expected, 0x3C})) << "address byte " << address;
        }
    }
}

// Index 8 masked with 7 is 0, so the second write lands on the data register at 0x3BC and not at
// 0x3C4.
TEST_P(AddressDecoding, RegisterIndexBitThreeIsDropped) {
    TLptSimulator sim;
    UsePath(sim, GetParam());
    TLptPortConnection lpt(sim);
    sim.ClearWrites();
    lpt.WritePort(0x10, 0x03, 1);
    lpt.WritePort(0x10, 0x08, 2);
    EXPECT_THAT(sim.Writes(), ElementsAre(Write{0x3BF, 1}, Write{0x3BC, 2}));
}

TEST_P(AddressDecoding, ABatchIsServedInOrder) {
    TLptSimulator sim;
    UsePath(sim, GetParam());
    sim.SetStatus(0x278, 0x78);
    TLptPortConnection lpt(sim);
    sim.ClearWrites();
    TLptTransfer writes[] = {{0x20, 1}, {0x30, 2}, {0x22, 0x04}, {0x20, 3}};
    ASSERT_TRUE(lpt.WritePorts(writes, 4));
    EXPECT_THAT(sim.Writes(), ElementsAre(Write{0x378, 1}, Write{0x278, 2}, Write{0x37A, 0x04}, Write{0x378, 3}));
    // Data starts at 0, so the non-zero results show that each record is filled in place. 0x20
    // returns the later of the two values written to 0x378, and 0x10 | 5 is 0x3C1, a register this
    // test never set, which reads 0xFF.
    TLptTransfer reads[] = {{0x20, 0}, {0x31, 0}, {0x22, 0}, {0x10 | 5, 0}};
    ASSERT_TRUE(lpt.ReadPorts(reads, 4));
    EXPECT_EQ(reads[0].Data, 3);
    EXPECT_EQ(reads[1].Data, 0x78);
    EXPECT_EQ(reads[2].Data, 0x04);
    EXPECT_EQ(reads[3].Data, 0xFF);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, AddressDecoding, ::testing::Values(TPath::Driver, TPath::Direct),
                         [](const auto& info) { return std::string(PathName(info.param)); });

struct TProbeCase {
    const char* Name;
    // Runs after the connection is built, so it shapes the port for the explicit ProbePort call
    // and not for the probe in the constructor.
    void (*Arrange)(TLptSimulator&);
    bool Present;
    bool DataReadsBack = false;  // only then can the earlier value be saved
    friend void PrintTo(const TProbeCase& c, std::ostream* os) { *os << c.Name; }
};

class Probe : public ::testing::TestWithParam<std::tuple<TProbeCase, TPath>> {};

TEST_P(Probe, ReportsThePortAndRestoresItsDataLines) {
    const auto& [c, path] = GetParam();
    TLptSimulator sim;
    UsePath(sim, path);
    TLptPortConnection lpt(sim);
    c.Arrange(sim);
    // The data lines as the user left them, written straight to the latch.
    sim.PortOut(0x378, 0x9D);
    // PortOut is recorded like any other write, so the record is cleared after the latch has been
    // set up.
    sim.ClearWrites();

    EXPECT_EQ(lpt.ProbePort(LPT2), c.Present);
    // Read after the probe, this stands for the value the probe saved before its patterns: 0x9D
    // where the latch reads back, otherwise whatever the port returns in its place.
    const std::uint8_t saved = lpt.ReadPort(LPT2, LPT_DATA);
    EXPECT_THAT(sim.Writes(),
                ElementsAre(Write{0x378, 0x00}, Write{0x378, 0x55}, Write{0x378, 0xAA}, Write{0x378, saved}));
    // The write list alone cannot prove the restore, since saved is itself read afterwards: had
    // the latch stayed at 0xAA, a last write of 0xAA would match. Peek compares with the value set
    // at the start.
    if (c.DataReadsBack) {
        EXPECT_EQ(sim.Peek(0x378), 0x9D);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, Probe,
    ::testing::Combine(
        ::testing::Values(TProbeCase{"DataReadsBack", [](TLptSimulator&) {}, true, true},
                          TProbeCase{"ControlAnswers", [](TLptSimulator& s) { s.SetDataReadBack(0x378, false); }, true},
                          TProbeCase{"OnlyStatusAnswers",
                                     [](TLptSimulator& s) {
                                         s.SetDataReadBack(0x378, false);
                                         // Clears the control value that is enough in the case
                                         // above, so that the status 0x78 is left to show the
                                         // port.
                                         s.PortOut(0x37A, 0x00);
                                         s.SetStatus(0x378, 0x78);
                                     },
                                     true},
                          TProbeCase{"NothingAnswers",
                                     [](TLptSimulator& s) {
                                         s.SetDataReadBack(0x378, false);
                                         s.PortOut(0x37A, 0xFF);
                                         s.SetStatus(0x378, 0xFF);
                                     },
                                     false},
                          TProbeCase{"Absent", [](TLptSimulator& s) { s.SetPortPresent(0x378, false); }, false}),
        ::testing::Values(TPath::Driver, TPath::Direct)),
    [](const auto& info) { return std::string(std::get<0>(info.param).Name) + PathName(std::get<1>(info.param)); });

TEST(Probe, AFailedReadBackSkipsTheLaterReadsButNotTheWrites) {
    // A latch that does not read back fails at the first pattern; the 0x55
    // and 0xAA writes must still happen, and the saved value goes back.
    TLptSimulator sim;
    TLptPortConnection lpt(sim);
    sim.SetDataReadBack(0x278, false);
    sim.ClearWrites();
    EXPECT_TRUE(lpt.ProbePort(LPT3));  // the control register still answers 0x0C
    EXPECT_THAT(sim.Writes(),
                ElementsAre(Write{0x278, 0x00}, Write{0x278, 0x55}, Write{0x278, 0xAA}, Write{0x278, 0xFF}));
}

TEST(Construction, ProbesTheThreePortsInOrder) {
    TLptSimulator sim;
    // Set before the connection exists, because PortPresent reports what the constructor's probe
    // found.
    sim.SetPortPresent(0x3BC, false);
    TLptPortConnection lpt(sim);
    EXPECT_FALSE(lpt.PortPresent(0));
    EXPECT_TRUE(lpt.PortPresent(1));
    EXPECT_TRUE(lpt.PortPresent(2));
    std::vector<std::uint16_t> order;
    // Each probe writes its data register several times in a row, so runs of one address shrink to
    // a single entry. The absent 0x3BC still appears, since it is written to before it can be
    // judged.
    for (const auto& write : sim.Writes()) {
        if (order.empty() || order.back() != write.IoAddress) {
            order.push_back(write.IoAddress);
        }
    }
    EXPECT_THAT(order, ElementsAre(0x3BC, 0x378, 0x278));
}

TEST(SimulatedDevice, RejectsWhatTheDriverWouldReject) {
    TLptSimulator sim;
    const THandle device = sim.CreateFileA(LPT_DEVICE_PATH, 0, 0, 0, 0);
    ASSERT_NE(device, INVALID_HANDLE);
    TLptTransfer records[2] = {{0x20, 1}, {0x20, 2}};
    std::uint32_t returned = 0;
    struct TCase {
        THandle Handle;
        std::uint32_t Code;
        std::uint32_t Size;
        std::uint32_t Error;
    };
    // Size counts bytes and a record has two, so 4 is a whole batch of two, while 3 and 0 are
    // refused as an invalid parameter (87). An unserved code gives 1, and a handle that was not
    // opened gives 6.
    const TCase cases[] = {{device, 0x220054, 4, 1},
                           {device, IOCTL_LPT_WRITE, 3, 87},
                           {device, IOCTL_LPT_WRITE, 0, 87},
                           {device + 1, IOCTL_LPT_WRITE, 4, 6}};
    for (const auto& c : cases) {
        // Reset each time, so that a code left by the previous row cannot pass for this one's.
        sim.SetLastError(0);
        EXPECT_FALSE(sim.DeviceIoControl(c.Handle, c.Code, records, c.Size, records, c.Size, &returned));
        EXPECT_EQ(sim.GetLastError(), c.Error);
    }
    EXPECT_TRUE(sim.Writes().empty());
    EXPECT_EQ(sim.CreateFileA("\\\\.\\Other", 0, 0, 0, 0), INVALID_HANDLE);
    EXPECT_TRUE(sim.CloseHandle(device));
    EXPECT_FALSE(sim.CloseHandle(device));
}

TEST(Plant, SensorsCompareTheCodeWithTheTarget) {
    struct TCase {
        std::uint8_t Code;
        std::uint8_t Status;
    };
    const std::uint8_t below = SensorStatus(TSensorState::StepUp);
    const std::uint8_t inside = SensorStatus(TSensorState::InStep);
    const std::uint8_t above = SensorStatus(TSensorState::StepDown);
    // The plant is built without a target, and the rows put its default at 150: one code counts as
    // inside, with 149 and 151 already outside.
    const TCase cases[] = {{0, below}, {149, below}, {150, inside}, {151, above}, {255, above}};
    TLptSimulator sim;
    TLptPortConnection lpt(sim);
    TLptPlant plant(sim, 0x378);
    for (const auto& c : cases) {
        lpt.WritePort(LPT2, LPT_DATA, c.Code);
        EXPECT_EQ(lpt.ReadPort(LPT2, LPT_STATE), c.Status) << int(c.Code);
    }
}

TEST(Plant, WatchesOnlyItsOwnPortAndFollowsAMovedTarget) {
    TLptSimulator sim;
    sim.SetStatus(0x278, 0x5A);
    TLptPortConnection lpt(sim);
    TLptPlant plant(sim, 0x378, 100);
    lpt.WritePort(LPT2, LPT_DATA, 100);
    lpt.WritePort(LPT3, LPT_DATA, 7);
    EXPECT_EQ(lpt.ReadPort(LPT2, LPT_STATE), SensorStatus(TSensorState::InStep));
    EXPECT_EQ(lpt.ReadPort(LPT3, LPT_STATE), 0x5A);
    // No write follows the move: the code is still 100, now above the target of 90, so the status
    // must turn to StepDown, 0x00.
    plant.SetTarget(90);
    EXPECT_EQ(lpt.ReadPort(LPT2, LPT_STATE), 0x00);
}

TEST(SimulatedDevice, KeepsOnlyTheNewestWritesButCountsThemAll) {
    TLptSimulator sim;
    const std::uint64_t before = sim.WriteCount();
    sim.ClearWrites();
    // More than two full records' worth, so old entries must give way many times over. The record
    // then starts at write WRITE_RECORD_LIMIT + 10, counted from 0, with its value cut to eight
    // bits.
    const std::size_t total = TLptSimulator::WRITE_RECORD_LIMIT * 2 + 10;
    for (std::size_t i = 0; i < total; ++i) sim.PortOut(0x378, static_cast<std::uint8_t>(i));
    const auto writes = sim.Writes();
    ASSERT_EQ(writes.size(), TLptSimulator::WRITE_RECORD_LIMIT);
    for (std::size_t i = 0; i < writes.size(); ++i) {
        ASSERT_EQ(writes[i], (Write{0x378, static_cast<std::uint8_t>(total - writes.size() + i)})) << i;
    }
    EXPECT_EQ(sim.WriteCount(), before + total);
    // Clearing empties the record but not the running count, which goes on to before + total + 1.
    sim.ClearWrites();
    sim.PortOut(0x37A, 4);
    EXPECT_THAT(sim.Writes(), ElementsAre(Write{0x37A, 4}));
    EXPECT_EQ(sim.WriteCount(), before + total + 1);
}

// A simulated device made unavailable reads as no device at all; the
// simulator knows no other ports.
TEST(SimulatedPortOpenFailure, IsNoDeviceOnlyWhileTheDeviceIsUnavailable) {
    TLptSimulator simulator;
    simulator.SetDeviceAvailable(false);
    EXPECT_EQ(simulator.CreateFileA(LPT_DEVICE_PATH, 0, 0, 0, 0), INVALID_HANDLE);
    const TPortOpenFailure failure = simulator.ExplainOpenFailure(simulator.GetLastError());
    EXPECT_EQ(failure.Kind, TPortFailureKind::NoDevice);
    EXPECT_EQ(failure.Error, simulator.GetLastError());
    EXPECT_TRUE(failure.OtherPorts.empty());
    // The open is not repeated: with the device available again the failure is no longer explained
    // as NoDevice, so the kind depends on the present availability.
    simulator.SetDeviceAvailable(true);
    EXPECT_EQ(simulator.ExplainOpenFailure(simulator.GetLastError()).Kind, TPortFailureKind::Unknown);
}
