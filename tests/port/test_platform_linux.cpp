// The Linux backend over a faked kernel: port discovery through /proc, the
// ppdev claim, the register-to-ioctl mapping, the errno values left for the
// caller, the platform family with and without ioperm, port maps that serve a
// selector from a port at any base, and a whole connection running over it.
// Nothing here touches a real port.
#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_kernel.h"
#include "linux_sys.h"
#include "lptio.h"
#include "platform_linux.h"
#include "portmap.h"
#include "simulator.h"

using lpt::TLptTransfer;
using test_text::Hex;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The tests pass these same four arguments to every CreateFileA call, so whether an open succeeds
// depends on the path and on what the faked kernel holds, not on the access, share or attribute
// flags.
constexpr std::uint32_t ACCESS = lpt::LPT_GENERIC_READ_WRITE;
constexpr std::uint32_t SHARE = lpt::LPT_FILE_SHARE_READ_WRITE;
constexpr std::uint32_t DISPOSITION = lpt::LPT_OPEN_EXISTING;
constexpr std::uint32_t ATTRIBUTES = lpt::LPT_FILE_ATTRIBUTE_NORMAL;

// The three legacy bases as /proc writes them.
const std::string BASE_3BC = "956\t0\n";
// Two decimal numbers with a tab between them and a line end. 888 is 0x378 and 1912 is 0x778,
// which is 0x400 above it; 632 and 1656 below are 0x278 and 0x678 in the same way. Discovery goes
// by the first number, so the 0 that stands second in the 0x3BC text does no harm.
const std::string BASE_378 = "888\t1912\n";
const std::string BASE_278 = "632\t1656\n";

// Gives each test its own kernel and a backend built over it. A test arranges ports on Kernel,
// acts through Platform, then checks the result, the last-error value and the log in Kernel.Calls.
// SetUp zeroes the last-error value so that a later check for 0 or for an errno is not met by a
// leftover from earlier work on the same thread.
class LinuxPlatform : public ::testing::Test {
protected:
    void SetUp() override { Platform.SetLastError(0); }

    lpt::THandle OpenDevice() {
        return Platform.CreateFileA(lpt::LPT_DEVICE_PATH, ACCESS, SHARE, DISPOSITION, ATTRIBUTES);
    }

    // A device with a port at each legacy base: parport0 at 0x3BC,
    // parport1 at 0x378, parport2 at 0x278. The claim calls are dropped
    // from the log.
    lpt::THandle OpenAllThree() {
        // The port numbers follow the selectors here: LPT1 reaches parport0, LPT2 reaches parport1
        // and LPT3 reaches parport2. Tests that use this helper rely on that when they name a
        // device in the log or index Kernel.Device().
        Kernel.AddParport(0, BASE_3BC);
        Kernel.AddParport(1, BASE_378);
        Kernel.AddParport(2, BASE_278);
        const lpt::THandle handle = OpenDevice();
        Kernel.Calls.clear();
        return handle;
    }

    // Sends the records as one request, with the same buffer as input and output, so a read
    // overwrites the Data of the caller's records in place. Sizes are in bytes: a record is two
    // bytes, so three records make a size of 6. The returned count is not passed on; tests that
    // check it call DeviceIoControl themselves.
    bool Transfer(lpt::THandle handle, std::uint32_t code, std::vector<TLptTransfer>& records) {
        const auto size = static_cast<std::uint32_t>(records.size() * sizeof(TLptTransfer));
        std::uint32_t returned = 0xDEAD;
        return Platform.DeviceIoControl(handle, code, records.data(), size, records.data(), size, &returned);
    }

    // Must stay declared before Platform. Members are built in this order and destroyed in
    // reverse, and the platform still releases and closes its ports through the kernel when it is
    // destroyed, so the kernel has to outlive it.
    TFakeKernel Kernel;
    lpt::TLinuxPlatform Platform{Kernel};
};

// ---- Finding the ports ----------------------------------------------------

struct TBaseAddrCase {
    // The whole text of the port's base-addr file, line end included where there is one.
    const char* Contents;
    bool Served;
};

// Discovery is tested by its effect: a port at a legacy base makes the open succeed, while a text
// that is refused leaves no port to try and the open fails with ENOENT. The refused texts cover
// what a lenient number parser would let through: a sign, a hex prefix, trailing letters, an empty
// text and a value too large for any machine integer.
TEST_F(LinuxPlatform, ServesOnlyLegacyPortsWithAWellFormedBaseAddress) {
    const TBaseAddrCase cases[] = {
        {"888\t1912\n", true},      // 0x378, with its ECP base second
        {"632\t0\n", true},         // 0x278
        {"956\n", true},            // 0x3BC, single value
        {"888", true},              // no line end
        {"59392\t59400\n", false},  // 0xE800: a PCI card, not a legacy port
        {"889\t0\n", false},
        {"1912\t888\n", false},  // only the first value counts
        {"0x378\n", false},      // decimal only
        {"-888\n", false},
        {"888abc\n", false},
        {"abc\n", false},
        {"\n", false},
        {"", false},
        {"99999999999999999999999999\n", false},
    };
    for (const TBaseAddrCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.Contents)));
        // A fresh kernel for each case, in place of the fixture's. Ports would otherwise pile up
        // from case to case, and one accepted text would make the later opens succeed.
        TFakeKernel kernel;
        kernel.AddParport(0, c.Contents);
        lpt::TLinuxPlatform platform(kernel);
        platform.SetLastError(0);
        const lpt::THandle handle = platform.CreateFileA(lpt::LPT_DEVICE_PATH, ACCESS, SHARE, DISPOSITION, ATTRIBUTES);
        EXPECT_EQ(handle != lpt::INVALID_HANDLE, c.Served);
        // Reading base-addr leaves no entry in Calls, so an empty log means that the port was
        // dropped on its text alone, before its device node was touched.
        EXPECT_EQ(!kernel.Calls.empty(), c.Served) << "only a served port's node is opened";
        if (!c.Served) {
            EXPECT_EQ(platform.GetLastError(), static_cast<std::uint32_t>(ENOENT));
        }
    }
}

// Ports are added as 3, 0, 1 and claimed as 1, 3, so the order comes from the port number and not
// from the listing. Port 0 is passed over for its base, and the other entries for their names or
// for the lack of a base-addr file. Within a port the order matters too: ppdev takes the request
// for exclusive use before the claim, because the claim is what registers the device.
TEST_F(LinuxPlatform, ClaimsEachLegacyPortExclusivelyInPortNumberOrder) {
    // The directory lists entries in no order and holds more than ports.
    Kernel.AddParport(3, BASE_278);
    Kernel.AddParport(0, "59392\t59400\n");
    Kernel.AddParport(1, BASE_378);
    Kernel.Directories[lpt::TLinuxPlatform::PARPORT_PROC_DIR].push_back("default");
    Kernel.Directories[lpt::TLinuxPlatform::PARPORT_PROC_DIR].push_back("parport");
    Kernel.Directories[lpt::TLinuxPlatform::PARPORT_PROC_DIR].push_back("parportX");
    Kernel.Directories[lpt::TLinuxPlatform::PARPORT_PROC_DIR].push_back("parport7");  // no base-addr file

    EXPECT_NE(OpenDevice(), lpt::INVALID_HANDLE);
    EXPECT_THAT(Kernel.Calls,
                ElementsAre("open /dev/parport1 rw", "ioctl /dev/parport1 PPEXCL", "ioctl /dev/parport1 PPCLAIM",
                            "open /dev/parport3 rw", "ioctl /dev/parport3 PPEXCL", "ioctl /dev/parport3 PPCLAIM"));
    EXPECT_TRUE(Kernel.Device(1).Claimed && Kernel.Device(1).Exclusive);
    EXPECT_TRUE(Kernel.Device(3).Claimed && Kernel.Device(3).Exclusive);
    EXPECT_EQ(Platform.GetLastError(), 0u);
}

// The part after "parport" has to be decimal digits and nothing else. A sign, a space, a hex
// prefix or a trailing letter would slip through a parser that stops at the first bad character or
// skips leading blanks, so each has a case. Number is compared as well: "parport12" must give 12,
// not 1 or 2.
TEST_F(LinuxPlatform, TakesOnlyEntriesNamedParportAndDecimalDigits) {
    const struct {
        const char* Name;
        bool Served;
        int Number;
    } cases[] = {
        {"parport8", true, 8},  {"parport12", true, 12}, {"parport-8", false, 0}, {"parport+8", false, 0},
        {"parportX", false, 0}, {"parport1a", false, 0}, {"parport 1", false, 0}, {"parport0x1", false, 0},
        {"Parport1", false, 0}, {"lp1", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeKernel kernel;
        kernel.AddParportNamed(c.Name, BASE_378);
        lpt::TLinuxPlatform platform(kernel);
        platform.SetLastError(0);
        const lpt::THandle handle = platform.CreateFileA(lpt::LPT_DEVICE_PATH, ACCESS, SHARE, DISPOSITION, ATTRIBUTES);
        EXPECT_EQ(handle != lpt::INVALID_HANDLE, c.Served);
        if (c.Served) {
            EXPECT_THAT(kernel.Calls, ::testing::Contains("open /dev/" + std::string(c.Name) + " rw"));
            // KnownParallelPorts applies the same name rule as the open does, and the device path
            // is built from the entry's name. The base here comes from BASE_378, so 888 in the
            // text is 0x378 in the result.
            EXPECT_THAT(lpt::KnownParallelPorts(kernel),
                        ElementsAre(lpt::TParallelPort{c.Number, "/dev/" + std::string(c.Name), 0x378}));
        } else {
            EXPECT_THAT(kernel.Calls, IsEmpty());
            EXPECT_EQ(platform.GetLastError(), static_cast<std::uint32_t>(ENOENT));
            EXPECT_THAT(lpt::KnownParallelPorts(kernel), IsEmpty());
        }
    }
}

TEST_F(LinuxPlatform, AnyOtherPathDoesNotExist) {
    // A port that could be served is present, so the ENOENT can come only from the path, and the
    // empty log shows that the path is checked before any node is opened.
    Kernel.AddParport(0, BASE_378);
    EXPECT_EQ(Platform.CreateFileA("\\\\.\\Other", ACCESS, SHARE, DISPOSITION, ATTRIBUTES), lpt::INVALID_HANDLE);
    EXPECT_EQ(Platform.GetLastError(), static_cast<std::uint32_t>(ENOENT));
    EXPECT_THAT(Kernel.Calls, IsEmpty());
}

struct TOpenFailure {
    const char* Name;
    // Sets up the ports and their faults on a fresh kernel before the platform is built. The
    // lambdas in the table capture nothing, which is what lets them convert to this plain function
    // pointer.
    void (*Arrange)(TFakeKernel&);
    int Error;
};

// With several ports the errno left is that of the last one tried in port-number order, not the
// first and not the gravest: the last two cases hold the same two faults in opposite order and
// expect different values. ENXIO from the claim is turned into EBUSY, while the other errors reach
// the caller unchanged.
TEST_F(LinuxPlatform, AFailedOpenLeavesTheErrnoOfTheLastFailingAttempt) {
    const TOpenFailure cases[] = {
        {"no parport subsystem", [](TFakeKernel&) {}, ENOENT},
        {"no legacy port", [](TFakeKernel& k) { k.AddParport(0, "59392\t59400\n"); }, ENOENT},
        {"no device node",
         [](TFakeKernel& k) {
             // AddParport sets up both the /proc entry and the device. Clearing Devices afterwards
             // leaves a port that discovery still finds but whose node cannot be opened, which is
             // a different route to ENOENT from the two cases above.
             k.AddParport(0, BASE_378);
             k.Devices.clear();
         },
         ENOENT},
        {"no rights", [](TFakeKernel& k) { k.AddParport(0, BASE_378).OpenError = EACCES; }, EACCES},
        {"exclusive registration refused", [](TFakeKernel& k) { k.AddParport(0, BASE_378).ClaimError = ENXIO; }, EBUSY},
        {"claim busy", [](TFakeKernel& k) { k.AddParport(0, BASE_378).ClaimError = EBUSY; }, EBUSY},
        {"exclusive access refused", [](TFakeKernel& k) { k.AddParport(0, BASE_378).ExclError = EINVAL; }, EINVAL},
        {"no rights, then busy",
         [](TFakeKernel& k) {
             k.AddParport(0, BASE_378).OpenError = EACCES;
             k.AddParport(1, BASE_278).ClaimError = ENXIO;
         },
         EBUSY},
        {"busy, then no rights",
         [](TFakeKernel& k) {
             k.AddParport(0, BASE_378).ClaimError = ENXIO;
             k.AddParport(1, BASE_278).OpenError = EACCES;
         },
         EACCES},
    };
    for (const TOpenFailure& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeKernel kernel;
        c.Arrange(kernel);
        lpt::TLinuxPlatform platform(kernel);
        platform.SetLastError(0);
        EXPECT_EQ(platform.CreateFileA(lpt::LPT_DEVICE_PATH, ACCESS, SHARE, DISPOSITION, ATTRIBUTES),
                  lpt::INVALID_HANDLE);
        EXPECT_EQ(platform.GetLastError(), static_cast<std::uint32_t>(c.Error));
        // The claim-stage cases have already opened the node when they fail, so a descriptor left
        // in OpenFds here would be a leak.
        EXPECT_THAT(kernel.OpenFds, IsEmpty()) << "a port that was not claimed is closed again";
    }
}

TEST_F(LinuxPlatform, OpensWhenOnePortIsClaimedAndRefusesTheOthers) {
    // The port at 0x378 is refused and the one at 0x278 is claimed. One claimed port is enough for
    // the open to succeed; the loss of the other shows up later, when a transfer to LPT2 fails
    // with ENODEV while LPT3 works.
    Kernel.AddParport(0, BASE_378).ClaimError = ENXIO;
    Kernel.AddParport(1, BASE_278).Status = 0x5F;
    // An arbitrary value that no errno in this test uses, so a write to the last-error value
    // during the successful open would show.
    Platform.SetLastError(4242);
    const lpt::THandle handle = OpenDevice();
    ASSERT_NE(handle, lpt::INVALID_HANDLE);
    EXPECT_EQ(Platform.GetLastError(), 4242u) << "success leaves the last-error value alone";

    std::vector<TLptTransfer> lpt2{{lpt::LPT2 | lpt::LPT_STATE, 0}};
    EXPECT_FALSE(Transfer(handle, lpt::IOCTL_LPT_READ, lpt2));
    EXPECT_EQ(Platform.GetLastError(), static_cast<std::uint32_t>(ENODEV));

    std::vector<TLptTransfer> lpt3{{lpt::LPT3 | lpt::LPT_STATE, 0}};
    EXPECT_TRUE(Transfer(handle, lpt::IOCTL_LPT_READ, lpt3));
    EXPECT_EQ(lpt3[0].Data, 0x5F);
}

// ---- Transfers ------------------------------------------------------------

struct TRegisterCase {
    // The high nibble picks the port and the low three bits pick the register: 0 data, 1 status, 2
    // control. Bit 3 is dropped. For 0x2A the high nibble 2 gives the port at 0x378, and 0xA
    // masked with 7 is 2, its control register. High nibbles other than 1 and 2 go to 0x278, as
    // the cases with 0, 3, 4 and 15 show.
    std::uint8_t Address;
    bool Read;
    const char* Call;  // the one ioctl expected, without a written value
};

TEST_F(LinuxPlatform, EachRegisterAndDirectionUsesItsPpdevRequest) {
    const TRegisterCase cases[] = {
        {0x10, false, "ioctl /dev/parport0 PPWDATA"},  // LPT1 data
        {0x10, true, "ioctl /dev/parport0 PPRDATA"},
        {0x11, true, "ioctl /dev/parport0 PPRSTATUS"},
        {0x12, false, "ioctl /dev/parport0 PPWCONTROL"},
        {0x12, true, "ioctl /dev/parport0 PPRCONTROL"},
        {0x20, false, "ioctl /dev/parport1 PPWDATA"},  // LPT2
        {0x21, true, "ioctl /dev/parport1 PPRSTATUS"},
        {0x22, true, "ioctl /dev/parport1 PPRCONTROL"},
        {0x30, true, "ioctl /dev/parport2 PPRDATA"},  // LPT3
        {0x32, false, "ioctl /dev/parport2 PPWCONTROL"},
        {0x00, true, "ioctl /dev/parport2 PPRDATA"},      // high nibble 0: 0x278
        {0x41, true, "ioctl /dev/parport2 PPRSTATUS"},    // high nibble 4: 0x278
        {0xF2, false, "ioctl /dev/parport2 PPWCONTROL"},  // high nibble 15: 0x278
        {0x18, false, "ioctl /dev/parport0 PPWDATA"},     // bit 3 ignored
        {0x2A, true, "ioctl /dev/parport1 PPRCONTROL"},
        {0x39, true, "ioctl /dev/parport2 PPRSTATUS"},
    };
    const lpt::THandle handle = OpenAllThree();
    ASSERT_NE(handle, lpt::INVALID_HANDLE);
    for (const TRegisterCase& c : cases) {
        SCOPED_TRACE(Hex(c.Address) + (c.Read ? " read" : " write"));
        // Cleared for every case so that ElementsAre can demand exactly one call; this also shows
        // that a single-record transfer costs one ioctl and no further traffic.
        Kernel.Calls.clear();
        std::vector<TLptTransfer> records{{c.Address, 0xA5}};
        ASSERT_TRUE(Transfer(handle, c.Read ? lpt::IOCTL_LPT_READ : lpt::IOCTL_LPT_WRITE, records));
        EXPECT_EQ(Platform.GetLastError(), 0u);
        // The log gives a written value in hex after the request, so a write expects " 0xa5" at
        // the end and a read expects nothing.
        EXPECT_THAT(Kernel.Calls, ElementsAre(std::string(c.Call) + (c.Read ? "" : " 0xa5")));
    }
}

TEST_F(LinuxPlatform, ReadsFillTheRecordsFromTheirRegisters) {
    const lpt::THandle handle = OpenAllThree();
    // Each port gets a distinct value in a different register, so a record filled from the wrong
    // port or the wrong register cannot pass.
    Kernel.Device(0).Data = 0x3C;
    Kernel.Device(1).Status = 0x87;
    Kernel.Device(2).Control = 0x04;
    std::vector<TLptTransfer> records{{0x10, 0}, {0x21, 0}, {0x32, 0}};
    std::uint32_t returned = 0;
    // Called directly, not through Transfer, because the returned count matters here. Three
    // records of two bytes make 6, and a successful read reports the whole size.
    ASSERT_TRUE(Platform.DeviceIoControl(handle, lpt::IOCTL_LPT_READ, records.data(), 6, records.data(), 6, &returned));
    EXPECT_EQ(records[0].Data, 0x3C);
    EXPECT_EQ(records[1].Data, 0x87) << "the raw status register, bit 7 as the port reads it";
    EXPECT_EQ(records[2].Data, 0x04);
    EXPECT_EQ(returned, 6u);
}

// All three ports are claimed, so a failure cannot come from a missing port and must come from the
// register. For each port there is one write to the status register plus a read and a write at
// each of the offsets 3 to 7, which makes 11 cases a port and 33 in all. None of them may reach
// the kernel.
TEST_F(LinuxPlatform, RegistersPpdevCannotReachFailWithEinval) {
    const lpt::THandle handle = OpenAllThree();
    std::vector<std::pair<std::uint8_t, bool>> cases;
    for (const std::uint8_t port : {lpt::LPT1, lpt::LPT2, lpt::LPT3}) {
        cases.emplace_back(port | lpt::LPT_STATE, false);  // the status register is read only
        for (std::uint8_t offset = 3; offset <= 7; ++offset) {
            cases.emplace_back(port | offset, true);
            cases.emplace_back(port | offset, false);
        }
    }
    for (const auto& [address, read] : cases) {
        SCOPED_TRACE(Hex(address) + (read ? " read" : " write"));
        Platform.SetLastError(0);
        std::vector<TLptTransfer> records{{address, 0x11}};
        EXPECT_FALSE(Transfer(handle, read ? lpt::IOCTL_LPT_READ : lpt::IOCTL_LPT_WRITE, records));
        EXPECT_EQ(Platform.GetLastError(), static_cast<std::uint32_t>(EINVAL));
    }
    EXPECT_THAT(Kernel.Calls, IsEmpty());
}

// The port is looked up before the register is judged. Writing 0x13, offset 3, or 0x01, the status
// register, gives EINVAL on a claimed port, but here both give ENODEV because neither port is
// claimed. 0x01 also shows that high nibble 0 stands for the port at 0x278, which this kernel does
// not have.
TEST_F(LinuxPlatform, APortThatIsNotClaimedFailsWithEnodev) {
    Kernel.AddParport(0, BASE_378);
    const lpt::THandle handle = OpenDevice();
    Kernel.Calls.clear();
    const std::uint8_t addresses[] = {0x10, 0x12, 0x30, 0x01, 0x13};
    for (const std::uint8_t address : addresses) {
        SCOPED_TRACE(Hex(address));
        Platform.SetLastError(0);
        std::vector<TLptTransfer> records{{address, 0x11}};
        EXPECT_FALSE(Transfer(handle, lpt::IOCTL_LPT_WRITE, records));
        EXPECT_EQ(Platform.GetLastError(), static_cast<std::uint32_t>(ENODEV));
    }
    EXPECT_THAT(Kernel.Calls, IsEmpty());
}

// Records are checked and carried out one at a time, in order, and nothing is rolled back. The
// write to the status register is refused only when its turn comes: by then 0x11 and 0x04 have
// reached the port, and the fourth record is not sent. A caller that sees a failed batch has to
// assume that its earlier records took effect.
TEST_F(LinuxPlatform, ABatchStopsAtItsFirstFailingRecord) {
    const lpt::THandle handle = OpenAllThree();
    std::vector<TLptTransfer> writes{{0x20, 0x11}, {0x22, 0x04}, {0x21, 0x00}, {0x20, 0x22}};
    EXPECT_FALSE(Transfer(handle, lpt::IOCTL_LPT_WRITE, writes));
    EXPECT_EQ(Platform.GetLastError(), static_cast<std::uint32_t>(EINVAL));
    EXPECT_THAT(Kernel.Calls, ElementsAre("ioctl /dev/parport1 PPWDATA 0x11", "ioctl /dev/parport1 PPWCONTROL 0x04"));

    Kernel.Calls.clear();
    Kernel.Device(1).Data = 0x11;
    // Makes this one request fail while the others on the same device still work, so the batch
    // breaks in its middle record.
    Kernel.Device(1).RequestErrors["PPRSTATUS"] = EIO;
    // The records start with Data 0xEE, a value that no register holds here, so one that was not
    // read can be told from one that was.
    std::vector<TLptTransfer> reads{{0x20, 0xEE}, {0x21, 0xEE}, {0x22, 0xEE}};
    EXPECT_FALSE(Transfer(handle, lpt::IOCTL_LPT_READ, reads));
    EXPECT_EQ(Platform.GetLastError(), static_cast<std::uint32_t>(EIO)) << "the kernel's errno passes through";
    EXPECT_EQ(reads[0].Data, 0x11) << "a record read before the failure keeps its value";
    EXPECT_EQ(reads[2].Data, 0xEE) << "a record after the failure is not read";
    EXPECT_THAT(Kernel.Calls, ElementsAre("ioctl /dev/parport1 PPRDATA", "ioctl /dev/parport1 PPRSTATUS"));
}

// The last-error value means something only after a call has returned false. Success does not
// clear it, so the 4242 set beforehand is still there, and a caller must look at the result first.
TEST_F(LinuxPlatform, ASuccessfulTransferLeavesTheLastErrorValueAlone) {
    const lpt::THandle handle = OpenAllThree();
    Platform.SetLastError(4242);
    std::vector<TLptTransfer> records{{0x20, 0x5A}, {0x30, 0xA5}};
    EXPECT_TRUE(Transfer(handle, lpt::IOCTL_LPT_WRITE, records));
    EXPECT_EQ(Platform.GetLastError(), 4242u);
    EXPECT_EQ(Kernel.Device(1).Data, 0x5A);
    EXPECT_EQ(Kernel.Device(2).Data, 0xA5);
}

// One malformed request. The handle is valid unless BadHandle is set, and the sizes are in bytes,
// with two bytes to a record.
struct TBadRequest {
    const char* Name;
    bool BadHandle;
    std::uint32_t Code;
    bool NullInput;
    std::uint32_t InSize;
    std::uint32_t OutSize;
    int Error;
};

// The request as a whole is checked before its records are looked at: the handle, the control
// code, the buffer and the sizes. A size of 3 is one and a half records. In the last case the
// input holds two records (4 bytes) while the output has room for one (2 bytes), so the read is
// refused outright and not cut short.
TEST_F(LinuxPlatform, MalformedRequestsFailBeforeAnyRecordIsServed) {
    const TBadRequest cases[] = {
        {"handle not open", true, lpt::IOCTL_LPT_READ, false, 2, 2, EBADF},
        {"unknown control code", false, 0x220054, false, 2, 2, EINVAL},
        {"empty buffer", false, lpt::IOCTL_LPT_WRITE, false, 0, 0, EINVAL},
        {"odd size", false, lpt::IOCTL_LPT_WRITE, false, 3, 3, EINVAL},
        {"no input buffer", false, lpt::IOCTL_LPT_WRITE, true, 2, 2, EINVAL},
        {"output too small for a read", false, lpt::IOCTL_LPT_READ, false, 4, 2, EINVAL},
    };
    const lpt::THandle handle = OpenAllThree();
    for (const TBadRequest& c : cases) {
        SCOPED_TRACE(c.Name);
        Platform.SetLastError(0);
        TLptTransfer records[2] = {{0x20, 0x11}, {0x20, 0x22}};
        // Filled with a value that is not 0, so that the check below proves that a failed request
        // writes 0 to the count instead of leaving it alone.
        std::uint32_t returned = 0xDEAD;
        EXPECT_FALSE(Platform.DeviceIoControl(c.BadHandle ? handle + 100 : handle, c.Code,
                                              c.NullInput ? nullptr : records, c.InSize, records, c.OutSize,
                                              &returned));
        EXPECT_EQ(Platform.GetLastError(), static_cast<std::uint32_t>(c.Error));
        EXPECT_EQ(returned, 0u);
    }
    EXPECT_THAT(Kernel.Calls, IsEmpty());
}

// Every port is released before its descriptor is closed, and the ports are given back one after
// the other in the order they were claimed. After that the handle is dead: a second close and a
// transfer both fail with EBADF, and the transfer does not fall through to ENODEV.
TEST_F(LinuxPlatform, CloseReleasesAndClosesEveryClaimedPort) {
    Kernel.AddParport(0, BASE_378);
    Kernel.AddParport(1, BASE_278);
    const lpt::THandle handle = OpenDevice();
    Kernel.Calls.clear();
    EXPECT_TRUE(Platform.CloseHandle(handle));
    EXPECT_THAT(Kernel.Calls, ElementsAre("ioctl /dev/parport0 PPRELEASE", "close /dev/parport0",
                                          "ioctl /dev/parport1 PPRELEASE", "close /dev/parport1"));
    EXPECT_THAT(Kernel.OpenFds, IsEmpty());

    EXPECT_FALSE(Platform.CloseHandle(handle));
    EXPECT_EQ(Platform.GetLastError(), static_cast<std::uint32_t>(EBADF));
    std::vector<TLptTransfer> records{{0x20, 0}};
    EXPECT_FALSE(Transfer(handle, lpt::IOCTL_LPT_READ, records));
    EXPECT_EQ(Platform.GetLastError(), static_cast<std::uint32_t>(EBADF));
}

// The inner block ends the platform's life while the kernel is still there to be inspected. The
// log is cleared inside the block, after the open, so what remains was written by the destructor.
TEST(LinuxPlatformLifetime, DestructionReleasesADeviceLeftOpen) {
    TFakeKernel kernel;
    kernel.AddParport(0, BASE_378);
    {
        lpt::TLinuxPlatform platform(kernel);
        ASSERT_NE(platform.CreateFileA(lpt::LPT_DEVICE_PATH, ACCESS, SHARE, DISPOSITION, ATTRIBUTES),
                  lpt::INVALID_HANDLE);
        kernel.Calls.clear();
    }
    EXPECT_THAT(kernel.Calls, ElementsAre("ioctl /dev/parport0 PPRELEASE", "close /dev/parport0"));
}

// ---- Platform family and the direct path ----------------------------------

struct TFamilyCase {
    const char* Name;
    // The first port number of each range whose ioperm request is to fail.
    std::set<unsigned long> Refused;
    std::uint32_t PlatformId;
    std::vector<std::string> Calls;
};

// The family is decided by asking for the three ranges in turn, 0x3BC first. A refusal ends the
// asking at once, and ranges already granted are given back in reverse order, so the process does
// not keep raw access to part of the ports. If 0x278 is refused, 0x378 is switched off and then
// 0x3BC; if 0x3BC is refused, there is nothing to give back.
TEST_F(LinuxPlatform, AnswersThe9xFamilyOnlyWhenAllThreePortRangesAreGranted) {
    const TFamilyCase cases[] = {
        {"all granted",
         {},
         lpt::LPT_VER_PLATFORM_WIN32_WINDOWS,
         {"ioperm 0x3bc 4 on", "ioperm 0x378 8 on", "ioperm 0x278 8 on"}},
        {"first refused", {0x3BC}, lpt::LPT_VER_PLATFORM_WIN32_NT, {"ioperm 0x3bc 4 on"}},
        {"last refused: the others are given back",
         {0x278},
         lpt::LPT_VER_PLATFORM_WIN32_NT,
         {"ioperm 0x3bc 4 on", "ioperm 0x378 8 on", "ioperm 0x278 8 on", "ioperm 0x378 8 off", "ioperm 0x3bc 4 off"}},
    };
    for (const TFamilyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeKernel kernel;
        kernel.IopermRefused = c.Refused;
        lpt::TLinuxPlatform platform(kernel);
        EXPECT_EQ(platform.GetVersionPlatformId(lpt::LPT_OSVERSIONINFOA_SIZE), c.PlatformId);
        EXPECT_EQ(kernel.Calls, c.Calls);
    }
}

// The granted ranges run from 0x3BC to 0x3BF, 0x378 to 0x37F and 0x278 to 0x27F. The test uses
// addresses at their edges: 0x27F is the last one inside, while 0x380 and 0x277 are one step
// outside. The range at 0x3BC is four ports long and not eight because 0x3C0 is taken.
TEST_F(LinuxPlatform, TheDirectPathReachesOnlyTheGrantedRanges) {
    // This has to come first: the ranges are requested inside this call, not when the platform is
    // built.
    ASSERT_EQ(Platform.GetVersionPlatformId(lpt::LPT_OSVERSIONINFOA_SIZE), lpt::LPT_VER_PLATFORM_WIN32_WINDOWS);
    Kernel.Calls.clear();
    Kernel.IoSpace[0x379] = 0x7F;
    EXPECT_EQ(Platform.PortIn(0x379), 0x7F);
    Platform.PortOut(0x3BE, 0x0C);
    Platform.PortOut(0x27F, 0x01);
    // 0x3C0 is the VGA's, 0x380 and 0x277 belong to no port.
    EXPECT_EQ(Platform.PortIn(0x3C0), 0xFF);
    // Outside the ranges a write is dropped and a read gives 0xFF, and neither reaches the kernel
    // layer. On real hardware an in or out instruction without permission kills the process with a
    // signal, so the range check must come before the instruction.
    Platform.PortOut(0x3C0, 0x20);
    Platform.PortOut(0x380, 0x20);
    Platform.PortOut(0x277, 0x20);
    EXPECT_THAT(Kernel.Calls, ElementsAre("inb 0x379", "outb 0x3be 0x0c", "outb 0x27f 0x01"));
}

TEST_F(LinuxPlatform, WithoutTheGrantTheDirectPathDoesNothing) {
    // With all three refused the answer is the NT family. PortIn and PortOut have to stay harmless
    // all the same, since nothing in their signatures tells a caller that the grant is missing.
    Kernel.IopermRefused = {0x3BC, 0x378, 0x278};
    ASSERT_EQ(Platform.GetVersionPlatformId(lpt::LPT_OSVERSIONINFOA_SIZE), lpt::LPT_VER_PLATFORM_WIN32_NT);
    Kernel.Calls.clear();
    EXPECT_EQ(Platform.PortIn(0x378), 0xFF);
    Platform.PortOut(0x378, 0x55);
    EXPECT_THAT(Kernel.Calls, IsEmpty());
}

// ---- The rest of the seam -------------------------------------------------

TEST_F(LinuxPlatform, TheLastErrorValueBelongsToTheThread) {
    Platform.SetLastError(13);
    // Starts at 1 so that the 0 found afterwards must have been read inside the other thread,
    // where no error was set before. The join comes before the checks, so the variable is not read
    // while the thread may still write it.
    std::uint32_t seenByOther = 1;
    std::thread other([&] {
        seenByOther = Platform.GetLastError();
        Platform.SetLastError(99);
    });
    other.join();
    EXPECT_EQ(seenByOther, 0u);
    EXPECT_EQ(Platform.GetLastError(), 13u);
}

// The service calls exist because the platform interface has them, and here they report failure:
// no library handle, no procedure and nothing to free. The path comes from a link that the kernel
// layer reads, and when that fails the result is an empty string, not an error code.
TEST_F(LinuxPlatform, HasNoServiceManagerAndReadsItsPathFromProc) {
    EXPECT_EQ(Platform.LoadSystemLibrary(lpt::LPT_SERVICE_LIBRARY), 0);
    EXPECT_EQ(Platform.GetProcAddress(0x1000, "OpenSCManagerA"), nullptr);
    EXPECT_FALSE(Platform.FreeLibrary(0x1000));
    EXPECT_EQ(Platform.ExecutablePath(), "/opt/lab/bin/Project1");
    Kernel.ExeLinkError = EACCES;
    EXPECT_EQ(Platform.ExecutablePath(), "");
}

// ---- A whole connection over the faked kernel -----------------------------

class LinuxConnection : public LinuxPlatform {
protected:
    void SetUp() override {
        // The override hides the fixture's SetUp, so it has to be called by hand or the last-error
        // value would not be reset. Refusing the ranges makes the platform answer the NT family,
        // which sends the connection through the device and not through raw port access. A test
        // that wants the other path clears the set again before it builds its connection.
        LinuxPlatform::SetUp();
        Kernel.IopermRefused = {0x3BC, 0x378, 0x278};  // an ordinary user
    }
};

// Follows a connection from its opening probe through register traffic to its destructor. The
// block around it matters: the release and close calls checked at the end are made when the
// connection goes out of scope.
TEST_F(LinuxConnection, OpensOverPpdevAndReachesTheRegisters) {
    Kernel.AddParport(0, BASE_378).Status = 0x78;
    // A port at 0x278 whose data lines do not latch: found through its
    // control lines, which ppdev answers from its own copy.
    Kernel.AddParport(1, BASE_278).DataLatched = false;
    {
        lpt::TLptPortConnection connection(Platform);
        EXPECT_TRUE(connection.IsOpen());
        EXPECT_TRUE(connection.IsNT());
        EXPECT_FALSE(connection.PortPresent(0)) << "no port at 0x3BC";
        EXPECT_TRUE(connection.PortPresent(1));
        EXPECT_TRUE(connection.PortPresent(2));
        EXPECT_EQ(Kernel.Device(0).Data, 0x00) << "the probe puts the data register back";

        Kernel.Calls.clear();
        EXPECT_TRUE(connection.WritePort(lpt::LPT2, lpt::LPT_DATA, 0x5A));
        EXPECT_EQ(connection.ReadPort(lpt::LPT2, lpt::LPT_DATA), 0x5A);
        EXPECT_EQ(connection.ReadPort(lpt::LPT2, lpt::LPT_STATE), 0x78);
        // The port gets the full 0x2F, as the log below shows, but ppdev answers a control read
        // from its own copy, which keeps the low four bits: 0x2F masked with 0x0F is 0x0F. Bit 5
        // is therefore lost when the register is read back.
        EXPECT_TRUE(connection.WritePort(lpt::LPT3, lpt::LPT_CONTROL, 0x2F));
        EXPECT_EQ(connection.ReadPort(lpt::LPT3, lpt::LPT_CONTROL), 0x0F) << "ppdev's copy of four lines";
        EXPECT_THAT(Kernel.Calls, ElementsAre("ioctl /dev/parport0 PPWDATA 0x5a", "ioctl /dev/parport0 PPRDATA",
                                              "ioctl /dev/parport0 PPRSTATUS", "ioctl /dev/parport1 PPWCONTROL 0x2f",
                                              "ioctl /dev/parport1 PPRCONTROL"));

        // The two refusals differ in cause: LPT2 exists but its status register takes no writes,
        // hence EINVAL, while no port was claimed for LPT1, hence ENODEV. The connection returns
        // false for both, and the reason is left in the platform's last-error value.
        EXPECT_FALSE(connection.WritePort(lpt::LPT2, lpt::LPT_STATE, 0x01));
        EXPECT_EQ(Platform.GetLastError(), static_cast<std::uint32_t>(EINVAL));
        EXPECT_FALSE(connection.WritePort(lpt::LPT1, lpt::LPT_DATA, 0x01));
        EXPECT_EQ(Platform.GetLastError(), static_cast<std::uint32_t>(ENODEV));
        // Clears what the two refused writes may have logged, so the check after the block sees
        // just the calls of the closing connection.
        Kernel.Calls.clear();
    }
    EXPECT_THAT(Kernel.Calls, ElementsAre("ioctl /dev/parport0 PPRELEASE", "close /dev/parport0",
                                          "ioctl /dev/parport1 PPRELEASE", "close /dev/parport1"));
}

TEST_F(LinuxConnection, AFailedOpenLeavesTheConnectionClosedWithTheReason) {
    // The port is found but its node cannot be opened. The ioperm request appears once in the log
    // because the first refusal ends the asking, and the errno of the open has to survive the
    // service attempt and the second try so that the caller can still report it.
    Kernel.AddParport(0, BASE_378).OpenError = EACCES;
    lpt::TLptPortConnection connection(Platform);
    EXPECT_FALSE(connection.IsOpen());
    EXPECT_EQ(Platform.GetLastError(), static_cast<std::uint32_t>(EACCES));
    EXPECT_FALSE(connection.ServiceStarted());
    // The open is tried once more after the (empty) service registration.
    EXPECT_THAT(Kernel.Calls, ElementsAre("ioperm 0x3bc 4 on", "open /dev/parport0 rw", "open /dev/parport0 rw"));
    // On a closed connection a read gives 0 and a write gives false. A 0 can also be a real
    // register value, so a caller has to ask IsOpen to tell the two apart.
    EXPECT_EQ(connection.ReadPort(lpt::LPT2, lpt::LPT_STATE), 0);
    EXPECT_FALSE(connection.WritePort(lpt::LPT2, lpt::LPT_DATA, 0x5A));
}

// The device cannot be opened because its only port is held, yet the connection counts as open,
// since the granted ranges put the platform in the 9x family. Traffic then goes straight to the
// addresses: LPT2 data is 0x378 and LPT1 status is 0x3BC plus 1, which is 0x3BD.
TEST_F(LinuxConnection, FallsBackToTheDirectPathWhenIopermIsGranted) {
    Kernel.IopermRefused.clear();
    Kernel.AddParport(0, BASE_378).ClaimError = ENXIO;
    Kernel.IoSpace[0x3BD] = 0xC0;
    lpt::TLptPortConnection connection(Platform);
    EXPECT_TRUE(connection.IsOpen());
    EXPECT_FALSE(connection.IsNT());
    Kernel.Calls.clear();
    EXPECT_TRUE(connection.WritePort(lpt::LPT2, lpt::LPT_DATA, 0x5A));
    EXPECT_EQ(connection.ReadPort(lpt::LPT1, lpt::LPT_STATE), 0xC0);
    EXPECT_THAT(Kernel.Calls, ElementsAre("outb 0x378 0x5a", "inb 0x3bd"));
}

// ---- Port maps: serving a selector from a port at any base ----------------

// A lab machine: two plug-in cards and one legacy port.
//   parport0  0xD010   card
//   parport1  0xE000   card
//   parport2  0x278    legacy
void AddLabPorts(TFakeKernel& kernel) {
    // In decimal as /proc has it: 53264 is 0xD010 and 57344 is 0xE000. The second values, 0xD008
    // and 0, play no part, as a port is known by its first value.
    kernel.AddParport(0, "53264\t53256\n");
    kernel.AddParport(1, "57344\t0\n");
    kernel.AddParport(2, BASE_278);
}

// Which device each selector's data register reaches, as
// "3BC:<device or -> 378:... 278:...", found by writing to each selector.
std::string ServedPorts(TFakeKernel& kernel, lpt::TLinuxPlatform& platform) {
    // Opens and closes a device of its own, so the platform must not have one open already that
    // holds the ports. An open that fails gives the text "not open", which no list of served ports
    // can equal.
    const lpt::THandle handle = platform.CreateFileA(lpt::LPT_DEVICE_PATH, ACCESS, SHARE, DISPOSITION, ATTRIBUTES);
    if (handle == lpt::INVALID_HANDLE) {
        return "not open";
    }
    std::string served;
    for (const lpt::TLptLegacyPort& legacy : lpt::LPT_LEGACY_PORTS) {
        // Emptied before each selector so that the one entry left can be tied to this write.
        kernel.Calls.clear();
        std::vector<TLptTransfer> records{{legacy.Selector, 0x5A}};
        const auto size = static_cast<std::uint32_t>(records.size() * sizeof(TLptTransfer));
        // A write needs no output buffer and no returned count, so both are null here.
        const bool written =
            platform.DeviceIoControl(handle, lpt::IOCTL_LPT_WRITE, records.data(), size, nullptr, 0, nullptr);
        std::string device = "-";
        if (written && kernel.Calls.size() == 1 && kernel.Calls[0].starts_with("ioctl /dev/")) {
            // Cuts the node out of the log line. "ioctl /dev/parport0 PPWDATA 0x5a" has the path
            // from index 6, just after "ioctl ", up to the next space, which leaves
            // "/dev/parport0".
            device = kernel.Calls[0].substr(6, kernel.Calls[0].find(' ', 6) - 6);
        }
        // The + 1 skips the first character of the selector's text, so that the result reads
        // "378:" and not the text with its leading sign. A space goes before every entry but the
        // first.
        served += std::string(served.empty() ? "" : " ") + (legacy.Text + 1) + ":" + device;
    }
    platform.CloseHandle(handle);
    return served;
}

struct TMapCase {
    std::vector<std::string> Texts;
    // Being null is what marks an error case; the test takes a different branch for it and does
    // not build a platform.
    const char* Served;  // ServedPorts() of a platform built over the map; nullptr for an error
    const char* Error;   // a part of the error message
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TMapCase. Without it a failing case would be shown as raw bytes and not by its mapping texts.
void PrintTo(const TMapCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.Texts); }

class LinuxPortMap : public ::testing::TestWithParam<TMapCase> {};

TEST_P(LinuxPortMap, ServesTheMappedPortsOrNamesTheFault) {
    const TMapCase& c = GetParam();
    TFakeKernel kernel;
    AddLabPorts(kernel);
    // The ports are read before the platform exists, and the parser checks the texts against that
    // list. A device or base the kernel does not list is therefore refused here and not at the
    // open.
    const lpt::TPortMapResult result = lpt::ParsePortMap(c.Texts, lpt::KnownParallelPorts(kernel));
    EXPECT_THAT(kernel.Calls, IsEmpty()) << "reading a map opens no port";
    if (c.Served == nullptr) {
        EXPECT_THAT(result.Error, ::testing::HasSubstr(c.Error));
        // A fault drops the whole map, including mappings before it that were good. A caller has
        // to look at Error first, because an empty map taken alone looks like no mapping, which
        // serves the legacy ports.
        EXPECT_THAT(result.Map, IsEmpty());
        return;
    }
    ASSERT_EQ(result.Error, "");
    lpt::TLinuxPlatform platform(kernel, result.Map);
    EXPECT_EQ(ServedPorts(kernel, platform), c.Served);
}

const char* const MALFORMED = "expected SELECTOR=DEVICE or SELECTOR=BASE, for example 378=/dev/parport1";

// A text is a selector, one equals sign, and a device node or a base. The selector is read in hex
// and may carry "$" or "0x", so "888" is well formed but names no selector. A base may carry "0x"
// but not "$", and "1d010" is refused as it does not fit in 16 bits. An explicit mapping takes the
// selector from its legacy port, and a port that is mapped elsewhere no longer answers at its own
// base, so one device does not serve two selectors.
INSTANTIATE_TEST_SUITE_P(
    Texts, LinuxPortMap,
    ::testing::Values(
        // No map: the legacy port only, as before.
        TMapCase{{}, "3BC:- 378:- 278:/dev/parport2", ""},
        // A device node, or a base in hex, with or without 0x, in any case.
        TMapCase{{"378=/dev/parport0"}, "3BC:- 378:/dev/parport0 278:/dev/parport2", ""},
        TMapCase{{"378=0xd010"}, "3BC:- 378:/dev/parport0 278:/dev/parport2", ""},
        TMapCase{{"378=0XD010"}, "3BC:- 378:/dev/parport0 278:/dev/parport2", ""},
        TMapCase{{"378=d010"}, "3BC:- 378:/dev/parport0 278:/dev/parport2", ""},
        TMapCase{{"378=D010"}, "3BC:- 378:/dev/parport0 278:/dev/parport2", ""},
        TMapCase{{"$378=0xe000"}, "3BC:- 378:/dev/parport1 278:/dev/parport2", ""},
        TMapCase{{"0x378=E000"}, "3BC:- 378:/dev/parport1 278:/dev/parport2", ""},
        // Every selector; a mapped selector no longer takes its legacy port.
        TMapCase{{"3bc=e000", "278=/dev/parport0"}, "3BC:/dev/parport1 378:- 278:/dev/parport0", ""},
        TMapCase{{"3BC=d010", "378=e000", "278=278"}, "3BC:/dev/parport0 378:/dev/parport1 278:/dev/parport2", ""},
        // The legacy port moved to another selector serves that one only.
        TMapCase{{"3BC=0x278"}, "3BC:/dev/parport2 378:- 278:-", ""},
        // Malformed texts.
        TMapCase{{"378"}, nullptr, MALFORMED}, TMapCase{{""}, nullptr, MALFORMED},
        TMapCase{{"=d010"}, nullptr, MALFORMED}, TMapCase{{"378="}, nullptr, MALFORMED},
        TMapCase{{"378=0x"}, nullptr, MALFORMED}, TMapCase{{"378=xyz"}, nullptr, MALFORMED},
        TMapCase{{"378=-d010"}, nullptr, MALFORMED}, TMapCase{{"378= d010"}, nullptr, MALFORMED},
        TMapCase{{"378=d010 "}, nullptr, MALFORMED}, TMapCase{{"378=$d010"}, nullptr, MALFORMED},
        TMapCase{{"378=1d010"}, nullptr, MALFORMED}, TMapCase{{"378=parport0"}, nullptr, MALFORMED},
        TMapCase{{"378=d010=e000"}, nullptr, MALFORMED},
        // Selectors the window does not have.
        TMapCase{{"37=d010"}, nullptr, "no port selector \"37\"; the selectors are 3BC, 378 and 278"},
        TMapCase{{"lpt1=d010"}, nullptr, "no port selector \"lpt1\""},
        TMapCase{{"$$378=d010"}, nullptr, "no port selector"}, TMapCase{{"888=d010"}, nullptr, "no port selector"},
        // Devices and bases the kernel does not know.
        TMapCase{{"378=/dev/parport5"},
                 nullptr,
                 "no parallel port /dev/parport5; the system knows /dev/parport0 at 0xD010, /dev/parport1 at "
                 "0xE000 and /dev/parport2 at 0x0278"},
        TMapCase{{"378=/dev/lp0"}, nullptr, "no parallel port /dev/lp0"},
        TMapCase{{"378=0xcc00"}, nullptr, "no parallel port at base 0xCC00"},
        TMapCase{{"378=d011"}, nullptr, "no parallel port at base 0xD011"},
        // A selector named twice; two selectors on one port.
        TMapCase{
            {"378=d010", "$378=e000"}, nullptr, "\"$378=e000\": selector 378 is mapped twice, also by \"378=d010\""},
        TMapCase{{"378=/dev/parport0", "278=0xD010"},
                 nullptr,
                 "\"278=0xD010\": /dev/parport0 already serves selector 378 (\"378=/dev/parport0\")"},
        // The first fault is reported, whatever follows.
        TMapCase{{"378=d010", "3BC=nowhere", "378=e000"}, nullptr, "\"3BC=nowhere\": expected"}));

// Compares the whole message, where the table above looks for parts of it: the faulty text comes
// first in quotes, then the fault, then what the system does know. With no ports at all the list
// is replaced by a phrase of its own.
TEST(LinuxPortMapErrors, NameTheTextAndSayWhenTheKernelKnowsNoPort) {
    TFakeKernel kernel;
    const lpt::TPortMapResult result = lpt::ParsePortMap({"378=d010"}, lpt::KnownParallelPorts(kernel));
    EXPECT_EQ(result.Error,
              "port mapping \"378=d010\": no parallel port at base 0xD010; the system knows no parallel port");
}

TEST_F(LinuxConnection, ACardMappedToTheSecondSelectorIsReadAndWrittenThroughItsOwnDevice) {
    // Granted raw I/O, as root: the map still takes ppdev only, since the
    // direct path would reach the legacy bases, not the card.
    Kernel.IopermRefused.clear();
    Kernel.AddParport(0, BASE_278);
    Kernel.AddParport(1, "53264\t53256\n").Status = 0x78;  // the card at 0xD010
    // The ports must be added before this line, since the map is built from what the kernel lists
    // at this moment.
    const lpt::TPortMapResult map = lpt::ParsePortMap({"378=0xd010"}, lpt::KnownParallelPorts(Kernel));
    ASSERT_EQ(map.Error, "");
    // The test works on this platform and not on the fixture's, which was built without a map. Its
    // last-error value is the one to ask below.
    lpt::TLinuxPlatform platform(Kernel, map.Map);
    {
        lpt::TLptPortConnection connection(platform);
        EXPECT_TRUE(connection.IsOpen());
        // The contrast with the test that falls back to the direct path is the map: ioperm would
        // be granted in both, but a platform with a map still answers the NT family.
        EXPECT_TRUE(connection.IsNT());
        EXPECT_FALSE(connection.PortPresent(0));
        EXPECT_TRUE(connection.PortPresent(1));
        EXPECT_TRUE(connection.PortPresent(2)) << "the unmapped legacy port is still found";

        Kernel.Calls.clear();
        EXPECT_TRUE(connection.WritePort(lpt::LPT2, lpt::LPT_DATA, 0x5A));
        EXPECT_EQ(connection.ReadPort(lpt::LPT2, lpt::LPT_DATA), 0x5A);
        EXPECT_EQ(connection.ReadPort(lpt::LPT2, lpt::LPT_STATE), 0x78);
        // The mapping crosses the port numbers: LPT2 goes to parport1 and LPT3 to parport0.
        // Distinct values in the two data registers show that neither write landed on the other
        // device.
        EXPECT_TRUE(connection.WritePort(lpt::LPT3, lpt::LPT_DATA, 0x11));
        EXPECT_THAT(Kernel.Calls, ElementsAre("ioctl /dev/parport1 PPWDATA 0x5a", "ioctl /dev/parport1 PPRDATA",
                                              "ioctl /dev/parport1 PPRSTATUS", "ioctl /dev/parport0 PPWDATA 0x11"));
        EXPECT_EQ(Kernel.Device(1).Data, 0x5A);
        EXPECT_EQ(Kernel.Device(0).Data, 0x11);
        EXPECT_FALSE(connection.WritePort(lpt::LPT1, lpt::LPT_DATA, 0x01));
        EXPECT_EQ(platform.GetLastError(), static_cast<std::uint32_t>(ENODEV));
        Kernel.Calls.clear();
    }
    EXPECT_THAT(Kernel.Calls, ::testing::Not(::testing::Contains(::testing::StartsWith("ioperm"))));
    EXPECT_THAT(Kernel.OpenFds, IsEmpty());
}

TEST_F(LinuxConnection, AMappedPortThatDoesNotOpenLeavesItsErrno) {
    // This is the one port in the system and it is mapped, so the refused open leaves the
    // connection closed, and the errno is still there after the constructor has finished its
    // attempts.
    Kernel.AddParport(0, "53264\t53256\n").OpenError = EACCES;
    const lpt::TPortMapResult map = lpt::ParsePortMap({"378=/dev/parport0"}, lpt::KnownParallelPorts(Kernel));
    ASSERT_EQ(map.Error, "");
    lpt::TLinuxPlatform platform(Kernel, map.Map);
    lpt::TLptPortConnection connection(platform);
    EXPECT_FALSE(connection.IsOpen());
    EXPECT_EQ(platform.GetLastError(), static_cast<std::uint32_t>(EACCES));
}

struct TMappedFault {
    const char* Name;
    // The three errors are set on the card at the three stages of its claim: opening the node,
    // asking for exclusive use, and claiming. 0 lets that stage pass. Expected is what the caller
    // finds afterwards, which differs from the error set when the claim gives ENXIO.
    int OpenError;
    int ExclError;
    int ClaimError;
    std::uint32_t Expected;
    lpt::TPortFailureKind Kind;
};

void PrintTo(const TMappedFault& c, std::ostream* out) { *out << c.Name; }

class LinuxMappedPortFault : public ::testing::TestWithParam<TMappedFault> {};

// The legacy port at 0x378 would open, the card mapped to 278 does not:
// the device does not open, with the card's errno and node, and the legacy
// port claimed before the card is given back.
TEST_P(LinuxMappedPortFault, FailsTheOpenAndNamesTheNode) {
    TFakeKernel kernel;
    // The legacy port has the lower number, so it is claimed before the card fails. That makes the
    // check on Device(0) below meaningful: it had something to give back.
    kernel.AddParport(0, BASE_378);
    TFakeKernel::TDevice& card = kernel.AddParport(1, "53264\t53256\n");
    card.OpenError = GetParam().OpenError;
    card.ExclError = GetParam().ExclError;
    card.ClaimError = GetParam().ClaimError;
    const lpt::TPortMapResult map = lpt::ParsePortMap({"278=0xd010"}, lpt::KnownParallelPorts(kernel));
    ASSERT_EQ(map.Error, "");
    lpt::TLinuxPlatform platform(kernel, map.Map);
    platform.SetLastError(0);
    EXPECT_EQ(platform.CreateFileA(lpt::LPT_DEVICE_PATH, ACCESS, SHARE, DISPOSITION, ATTRIBUTES), lpt::INVALID_HANDLE);
    EXPECT_EQ(platform.GetLastError(), GetParam().Expected);
    // The errno is passed in, but the node and the reason come from what the platform remembers of
    // its last open. The reason is the system's text for the errno the caller sees, so for ENXIO
    // it is the EBUSY text.
    const lpt::TPortOpenFailure failure = platform.ExplainOpenFailure(platform.GetLastError());
    EXPECT_EQ(failure.MappedDevice, "/dev/parport1");
    EXPECT_EQ(failure.MappedReason, std::strerror(static_cast<int>(GetParam().Expected)));
    EXPECT_EQ(failure.Kind, GetParam().Kind);
    EXPECT_THAT(kernel.OpenFds, IsEmpty());
    EXPECT_FALSE(kernel.Device(0).Claimed);

    // Once the card opens, so does the device, and nothing is named.
    card.OpenError = 0;
    card.ExclError = 0;
    card.ClaimError = 0;
    // Opens again on the same platform. A successful open has to forget the remembered fault, or a
    // later explanation would still name a card that now works.
    const lpt::THandle handle = platform.CreateFileA(lpt::LPT_DEVICE_PATH, ACCESS, SHARE, DISPOSITION, ATTRIBUTES);
    EXPECT_NE(handle, lpt::INVALID_HANDLE);
    EXPECT_EQ(platform.ExplainOpenFailure(0).MappedDevice, "");
    platform.CloseHandle(handle);
}

// The names become part of the test names, where GoogleTest accepts just letters, digits and
// underscores, so they are written without spaces. The numbers after each name are the open,
// exclusive and claim errors in that order, followed by the errno expected.
INSTANTIATE_TEST_SUITE_P(
    Faults, LinuxMappedPortFault,
    ::testing::Values(TMappedFault{"NoRights", EACCES, 0, 0, EACCES, lpt::TPortFailureKind::NoRights},
                      // The kernel lists the port, but its node is not there (ppdev
                      // not loaded): not "no port", as other ports exist.
                      TMappedFault{"NoDevice", ENOENT, 0, 0, ENOENT, lpt::TPortFailureKind::NodeMissing},
                      // A node that is not ppdev's refuses its requests.
                      TMappedFault{"NotAParallelPort", 0, ENOTTY, 0, ENOTTY, lpt::TPortFailureKind::NotAPort},
                      // ppdev refuses the exclusive registration with ENXIO
                      // while another program or lp holds the port.
                      TMappedFault{"HeldElsewhere", 0, 0, ENXIO, EBUSY, lpt::TPortFailureKind::Busy}),
    [](const ::testing::TestParamInfo<TMappedFault>& info) { return std::string(info.param.Name); });

// The counterpart to the test above: a mapping is an explicit request, so its failure fails the
// open, while a legacy port found by discovery alone may be missing without harm. Here 0x378 is
// refused for lack of rights, the card mapped to 278 opens, and no device is named as faulty.
TEST(LinuxMappedPortFault, AnUnmappedLegacyPortThatDoesNotOpenIsLeftOutAsBefore) {
    TFakeKernel kernel;
    kernel.AddParport(0, BASE_378).OpenError = EACCES;
    kernel.AddParport(1, "53264\t53256\n");
    const lpt::TPortMapResult map = lpt::ParsePortMap({"278=0xd010"}, lpt::KnownParallelPorts(kernel));
    lpt::TLinuxPlatform platform(kernel, map.Map);
    const lpt::THandle handle = platform.CreateFileA(lpt::LPT_DEVICE_PATH, ACCESS, SHARE, DISPOSITION, ATTRIBUTES);
    EXPECT_NE(handle, lpt::INVALID_HANDLE);
    EXPECT_EQ(platform.ExplainOpenFailure(0).MappedDevice, "");
    platform.CloseHandle(handle);
}

struct TUnservedCase {
    const char* Name;
    std::vector<std::string> Texts;
    std::vector<std::string> Unserved;
};

// A port counts as served when some selector reaches it, whatever its base. Moved to 3BC the
// legacy port is still served and is not listed; with both cards mapped, one of them on 278, it is
// the legacy port that nothing reaches. The list follows the port numbers.
TEST(LinuxUnservedPorts, AreTheKnownPortsNoSelectorReaches) {
    const TUnservedCase cases[] = {
        {"no map: the cards", {}, {"/dev/parport0", "/dev/parport1"}},
        {"one card mapped", {"378=d010"}, {"/dev/parport1"}},
        {"the legacy port moved away from its selector", {"3BC=278"}, {"/dev/parport0", "/dev/parport1"}},
        {"its selector taken by a card", {"278=d010", "378=e000"}, {"/dev/parport2"}},
    };
    for (const TUnservedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeKernel kernel;
        AddLabPorts(kernel);
        const lpt::TPortMapResult map = lpt::ParsePortMap(c.Texts, lpt::KnownParallelPorts(kernel));
        ASSERT_EQ(map.Error, "");
        lpt::TLinuxPlatform platform(kernel, map.Map);
        std::vector<std::string> unserved;
        for (const lpt::TParallelPort& port : platform.OtherParallelPorts()) unserved.push_back(port.Device);
        EXPECT_EQ(unserved, c.Unserved);
        EXPECT_THAT(kernel.Calls, IsEmpty()) << "listing opens no port";
    }
}

TEST(LinuxUnservedPorts, GiveBaseAndDeviceAndAreNoneForOtherBackends) {
    TFakeKernel kernel;
    // Port number 4 shows that the number and the node come from the directory entry and not from
    // a position in the list.
    kernel.AddParport(4, "53264\t53256\n");
    lpt::TLinuxPlatform platform(kernel);
    EXPECT_THAT(platform.OtherParallelPorts(), ElementsAre(lpt::TParallelPort{4, "/dev/parport4", 0xD010}));
    lpt::TLptSimulator simulator;
    // Even with one of its ports taken away the simulator has nothing to list.
    simulator.SetPortPresent(lpt::LPT_BASE_378, false);
    EXPECT_THAT(simulator.OtherParallelPorts(), IsEmpty());
    // The address is padded to four upper-case hex digits, so 0x378 becomes "0x0378".
    EXPECT_EQ(lpt::BaseAddressText(0xD010), "0xD010");
    EXPECT_EQ(lpt::BaseAddressText(0x378), "0x0378");
}

// The backend reads its own errno for the start-up box: a kind, and the
// ports the kernel knows away from the legacy bases.
TEST(LinuxOpenFailure, IsClassifiedByTheBackendFromItsErrno) {
    TFakeKernel kernel;
    // No device is opened in this test; the errno values are handed in directly. The MappedDevice
    // check further down relies on that, since there is no failed open to remember.
    lpt::TLinuxPlatform bare(kernel);
    EXPECT_EQ(bare.ExplainOpenFailure(ENOENT).Kind, lpt::TPortFailureKind::NoDevice);
    EXPECT_EQ(bare.ExplainOpenFailure(EACCES).Kind, lpt::TPortFailureKind::NoRights);
    EXPECT_EQ(bare.ExplainOpenFailure(EBUSY).Kind, lpt::TPortFailureKind::Busy);
    EXPECT_EQ(bare.ExplainOpenFailure(ENOTTY).Kind, lpt::TPortFailureKind::NotAPort);
    // 5 is EIO here, the Windows access-denied value there: no advice.
    EXPECT_EQ(bare.ExplainOpenFailure(5).Kind, lpt::TPortFailureKind::Unknown);
    EXPECT_EQ(bare.ExplainOpenFailure(EACCES).Error, static_cast<std::uint32_t>(EACCES));
    EXPECT_EQ(bare.ExplainOpenFailure(EACCES).MappedDevice, "");

    // Added after the platform was built, and the next answer already takes it into account, so
    // the ports are looked up when the failure is explained. ENOENT now means that ports exist but
    // none at a usable base, NoPort in place of NoDevice; EBUSY keeps its meaning whatever ports
    // there are.
    kernel.AddParport(4, "53264\t53256\n");
    const lpt::TPortOpenFailure card = bare.ExplainOpenFailure(ENOENT);
    EXPECT_EQ(card.Kind, lpt::TPortFailureKind::NoPort);
    EXPECT_THAT(card.OtherPorts, ElementsAre(lpt::TParallelPort{4, "/dev/parport4", 0xD010}));
    EXPECT_EQ(bare.ExplainOpenFailure(EBUSY).Kind, lpt::TPortFailureKind::Busy);
}

// ---- The real kernel layer, on ordinary files only -------------------------

TEST(RealLinuxSys, ReadsFilesListsDirectoriesAndReportsErrno) {
    // The process id keeps test runs that go on at the same time out of each other's directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lpt-linux-sys-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "parport0");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is read back.
    std::ofstream(dir / "parport0" / "base-addr") << "888\t1912\n";

    lpt::TLinuxSys& sys = lpt::RealLinuxSys();
    std::string contents;
    // The kernel layer returns 0 for success and a negative errno for failure, and does not leave
    // the reason in the global errno. The listing holds neither "." nor "..", which is why a
    // single name is expected below.
    EXPECT_EQ(sys.ReadFile((dir / "parport0" / "base-addr").string(), contents), 0);
    EXPECT_EQ(contents, "888\t1912\n");
    std::vector<std::string> names;
    EXPECT_EQ(sys.ListDirectory(dir.string(), names), 0);
    EXPECT_THAT(names, ElementsAre("parport0"));
    EXPECT_EQ(sys.ReadFile((dir / "missing").string(), contents), -ENOENT);
    EXPECT_EQ(sys.ListDirectory((dir / "missing").string(), names), -ENOENT);
    EXPECT_EQ(sys.Open((dir / "missing").string(), O_RDWR), -ENOENT);
    // Reached even when a check above fails, because EXPECT lets the test go on; an ASSERT there
    // would leave the directory behind.
    std::filesystem::remove_all(dir);

    std::string exe;
    EXPECT_EQ(sys.ReadLink("/proc/self/exe", exe), 0);
    EXPECT_EQ(exe, std::filesystem::canonical("/proc/self/exe").string());
    EXPECT_EQ(lpt::NativePlatform().ExecutablePath(), exe);
    // Two calls must give the same object, so that open handles and remembered failures are shared
    // by everyone who asks for the native platform.
    EXPECT_EQ(&lpt::NativePlatform(), &lpt::NativePlatform());
}

}  // namespace
