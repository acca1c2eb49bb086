// The connection's decisions, checked call by call over a recording fake of
// the operating system.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "fake_platform.h"
#include "lptio.h"

using namespace lpt;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// The handle that a scripted successful open returns. It appears as 0x44 in the recorded
// CloseHandle and DeviceIoControl calls, which ties them to that open.
constexpr THandle DEVICE = 0x44;

// Both opens of one construction are compared with this same text, so the retry after registration
// has to repeat the first open argument for argument.
const std::string OPEN_CALL = "CreateFileA(\"\\\\.\\LptAccessAgent\", 0xC0000000, 3, 3, 0x80)";

// Everything up to the last device open: the part of construction that
// opens the access.
std::vector<std::string> OpeningCalls(const TFakePlatform& fake) {
    // With no open recorded, end stays 0 and the result is empty.
    std::size_t end = 0;
    for (std::size_t i = 0; i < fake.Calls.size(); ++i) {
        // Searching backwards from position 0 can match only at the front, which makes this a
        // prefix test.
        if (fake.Calls[i].rfind("CreateFileA", 0) == 0) {
            // A later open overwrites an earlier one, and the added 1 keeps the open itself in the
            // result: with opens at indexes 2 and 17, end finishes at 18.
            end = i + 1;
        }
    }
    return {fake.Calls.begin(), fake.Calls.begin() + static_cast<std::ptrdiff_t>(end)};
}

// The order is part of the expectation: entries are resolved before the service manager is opened,
// and the service handle 0x5E is closed before the manager's 0x5C. Other tables use this one by
// position, the first seven elements as RESOLVE and element 9 as the CreateServiceA call, so
// inserting or removing a line shifts them.
const std::vector<std::string> REGISTRATION = {
    "LoadSystemLibrary(\"ADVAPI32.DLL\")",
    "GetProcAddress(0x7100, \"OpenSCManagerA\")",
    "GetProcAddress(0x7100, \"CloseServiceHandle\")",
    "GetProcAddress(0x7100, \"CreateServiceA\")",
    "GetProcAddress(0x7100, \"StartServiceA\")",
    "GetProcAddress(0x7100, \"OpenServiceA\")",
    "GetProcAddress(0x7100, \"DeleteService\")",
    "OpenSCManagerA(nil, nil, 0xF003F)",
    "ExecutablePath",
    "CreateServiceA(0x5C, \"zevizave\", \"LPT port direct access service\", 0xF01FF, 1, 3, 1, "
    "\"C:\\Lab\\Tracker\\ZEVIZAVE.SYS\", nil, nil, nil, nil, nil)",
    "StartServiceA(0x5E, 0, &nil)",
    "CloseServiceHandle(0x5E)",
    "CloseServiceHandle(0x5C)",
};

// The service is opened again by name, giving 0x5F, because registration has already closed its
// own handle. The library is freed last, since the service calls before it go through entry points
// resolved from it.
const std::vector<std::string> REMOVAL = {
    "OpenSCManagerA(nil, nil, 0xF003F)",
    "OpenServiceA(0x5C, \"zevizave\", 0xF01FF)",
    "DeleteService(0x5F)",
    "CloseServiceHandle(0x5F)",
    "CloseServiceHandle(0x5C)",
    "FreeLibrary(0x7100)",
};

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

}  // namespace

TEST(ConnectionConstruction, NtWithRunningDriverOpensOnceAndRegistersNothing) {
    TFakePlatform fake;
    fake.Opens = {{DEVICE, 0}};
    TLptPortConnection lpt(fake);

    // The last error is cleared right before the open, so a value read afterwards cannot be left
    // over from an earlier call.
    EXPECT_THAT(OpeningCalls(fake), ElementsAre("GetVersionExA(148)", "SetLastError(0)", OPEN_CALL));
    EXPECT_TRUE(lpt.IsOpen());
    EXPECT_TRUE(lpt.IsNT());
    EXPECT_FALSE(lpt.ServiceStarted());
    EXPECT_THAT(fake.CallsStartingWith("LoadSystemLibrary"), IsEmpty());
    EXPECT_THAT(fake.CallsStartingWith("CreateFileA"), ::testing::SizeIs(1));
}

TEST(ConnectionConstruction, NtRegistersTheDriverBetweenExactlyTwoOpens) {
    TFakePlatform fake;
    // Each entry is the handle and last error of one open, used up in order: the first open fails
    // with 2, the one after registration succeeds.
    fake.Opens = {{INVALID_HANDLE, 2}, {DEVICE, 0}};
    TLptPortConnection lpt(fake);

    EXPECT_THAT(OpeningCalls(fake), ElementsAreArray(Concat({{"GetVersionExA(148)", "SetLastError(0)", OPEN_CALL},
                                                             REGISTRATION,
                                                             {"SetLastError(0)", OPEN_CALL}})));
    EXPECT_TRUE(lpt.IsOpen());
    EXPECT_TRUE(lpt.ServiceStarted());
    EXPECT_EQ(lpt.DriverPath(), "C:\\Lab\\Tracker\\ZEVIZAVE.SYS");
    // The start receives the address of the field holding the nil argument.
    ASSERT_NE(fake.StartArgs, nullptr);
    EXPECT_EQ(*fake.StartArgs, nullptr);
}

TEST(ConnectionConstruction, NtFailureLeavesTheSecondOpensErrorAndProbesNothing) {
    TFakePlatform fake;
    // The two errors differ so that the check below can tell which open's value survived.
    fake.Opens = {{INVALID_HANDLE, 1055}, {INVALID_HANDLE, 2}};
    TLptPortConnection lpt(fake);

    EXPECT_FALSE(lpt.IsOpen());
    EXPECT_EQ(fake.GetLastError(), 2u);
    EXPECT_THAT(fake.CallsStartingWith("CreateFileA"), ::testing::SizeIs(2));
    EXPECT_THAT(fake.CallsStartingWith("DeviceIoControl"), IsEmpty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(lpt.PortPresent(i));
    }
}

// On this platform a failed open is no failure of the connection: it counts as open and reaches
// the registers through PortIn and PortOut, with neither a registration nor a second open.
TEST(ConnectionConstruction, NineXFamilyNeverRetriesAndUsesTheDirectPath) {
    TFakePlatform fake;
    fake.PlatformId = LPT_VER_PLATFORM_WIN32_WINDOWS;
    fake.Opens = {{INVALID_HANDLE, 2}};
    fake.ReadValue = 0x00;
    TLptPortConnection lpt(fake);

    EXPECT_THAT(OpeningCalls(fake), ElementsAre("GetVersionExA(148)", "SetLastError(0)", OPEN_CALL));
    EXPECT_TRUE(lpt.IsOpen());
    EXPECT_FALSE(lpt.IsNT());
    EXPECT_THAT(fake.CallsStartingWith("LoadSystemLibrary"), IsEmpty());
    EXPECT_THAT(fake.CallsStartingWith("DeviceIoControl"), IsEmpty());
    // The three construction probes, in port order, each beginning with a
    // read of the data register.
    std::vector<std::string> firstReads;
    for (const auto& call : fake.CallsStartingWith("PortIn")) {
        if (call == "PortIn(0x3BC)" || call == "PortIn(0x378)" || call == "PortIn(0x278)") {
            // A probe may read its data register several times in a row, so consecutive repeats
            // collapse into one entry. Going back to an earlier port would add a fourth entry and
            // fail the comparison.
            if (firstReads.empty() || firstReads.back() != call) {
                firstReads.push_back(call);
            }
        }
    }
    EXPECT_THAT(firstReads, ElementsAre("PortIn(0x3BC)", "PortIn(0x378)", "PortIn(0x278)"));
    // The total over all three probes, counted while every read answers 0x00.
    EXPECT_EQ(fake.CallsStartingWith("PortOut").size(), 12u);
}

// The platform alone does not select the direct path. Once the device opens, even the construction
// probes go through DeviceIoControl.
TEST(ConnectionConstruction, NineXFamilyWithTheDeviceUsesTheDriver) {
    TFakePlatform fake;
    fake.PlatformId = LPT_VER_PLATFORM_WIN32_WINDOWS;
    fake.Opens = {{DEVICE, 0}};
    TLptPortConnection lpt(fake);
    EXPECT_TRUE(lpt.IsOpen());
    EXPECT_THAT(fake.CallsStartingWith("PortIn"), IsEmpty());
    EXPECT_FALSE(fake.CallsStartingWith("DeviceIoControl").empty());
}

// One course the registration can take: Arrange sets up the fake, Expected lists the calls that
// follow, and ServiceStarted decides whether destruction must run REMOVAL.
struct TRegistrationCase {
    const char* Name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*Arrange)(TFakePlatform&);
    std::vector<std::string> Expected;  // between the two opens
    bool ServiceStarted;
    friend void PrintTo(const TRegistrationCase& c, std::ostream* os) { *os << c.Name; }
};

class RegistrationStops : public ::testing::TestWithParam<TRegistrationCase> {};

TEST_P(RegistrationStops, AndTheSecondOpenIsStillMade) {
    const auto& c = GetParam();
    TFakePlatform fake;
    fake.Opens = {{INVALID_HANDLE, 2}, {INVALID_HANDLE, 5}};
    // The fake has to be arranged before the connection exists, because the constructor runs the
    // whole open and registration sequence.
    c.Arrange(fake);
    std::vector<std::string> between;
    {
        TLptPortConnection lpt(fake);
        EXPECT_EQ(lpt.ServiceStarted(), c.ServiceStarted);
        EXPECT_FALSE(lpt.IsOpen());
        EXPECT_EQ(fake.GetLastError(), 5u);
        const auto calls = OpeningCalls(fake);
        // Three calls precede the registration and two follow it. With fewer than five the
        // iterators below would cross, so the test stops here.
        ASSERT_GE(calls.size(), 5u);
        EXPECT_EQ(calls.back(), OPEN_CALL);
        EXPECT_EQ(calls[calls.size() - 2], "SetLastError(0)");
        // Cuts off the first open with its two preliminaries and the final SetLastError and open.
        // LibraryMissing records six calls, which leaves its single LoadSystemLibrary.
        between.assign(calls.begin() + 3, calls.end() - 2);
        // From here on the log holds only what the destructor does at the end of this block.
        fake.Calls.clear();
    }
    EXPECT_THAT(between, ElementsAreArray(c.Expected));
    // Destruction removes the service exactly when the registration got it
    // started; a closed handle is never closed.
    EXPECT_THAT(fake.CallsStartingWith("CloseHandle"), IsEmpty());
    if (c.ServiceStarted) {
        EXPECT_THAT(fake.Calls, ElementsAreArray(REMOVAL));
    } else {
        EXPECT_THAT(fake.Calls, IsEmpty());
    }
}

// The library load and the six entry lookups. It is built from REGISTRATION and must stay below
// it, as objects in one source file are initialized in order of definition.
const std::vector<std::string> RESOLVE(REGISTRATION.begin(), REGISTRATION.begin() + 7);

// EntryMissing withholds the last entry looked up, so its expected calls are the full RESOLVE. In
// ServiceExistsAlready a null from CreateServiceA leads to OpenServiceA, and the service opened
// that way is started and later removed like a new one.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistrationStops,
    ::testing::Values(
        TRegistrationCase{
            "LibraryMissing", [](TFakePlatform& f) { f.Library = 0; }, {"LoadSystemLibrary(\"ADVAPI32.DLL\")"}, false},
        TRegistrationCase{"EntryMissing", [](TFakePlatform& f) { f.MissingEntries = {"DeleteService"}; }, RESOLVE,
                          false},
        TRegistrationCase{"NoServiceManager", [](TFakePlatform& f) { f.ScManager = nullptr; },
                          Concat({RESOLVE, {"OpenSCManagerA(nil, nil, 0xF003F)"}}), false},
        TRegistrationCase{"ServiceNeitherCreatedNorOpened",
                          [](TFakePlatform& f) {
                              // Both results must be null here. With only the creation failing,
                              // the open by name would succeed and the service would be started,
                              // as in ServiceExistsAlready.
                              f.CreatedService = nullptr;
                              f.OpenedService = nullptr;
                          },
                          Concat({RESOLVE,
                                  {"OpenSCManagerA(nil, nil, 0xF003F)", "ExecutablePath", REGISTRATION[9],
                                   "OpenServiceA(0x5C, \"zevizave\", 0xF01FF)", "CloseServiceHandle(0x5C)"}}),
                          false},
        TRegistrationCase{"ServiceExistsAlready", [](TFakePlatform& f) { f.CreatedService = nullptr; },
                          Concat({RESOLVE,
                                  {"OpenSCManagerA(nil, nil, 0xF003F)", "ExecutablePath", REGISTRATION[9],
                                   "OpenServiceA(0x5C, \"zevizave\", 0xF01FF)", "StartServiceA(0x5F, 0, &nil)",
                                   "CloseServiceHandle(0x5F)", "CloseServiceHandle(0x5C)"}}),
                          true},
        TRegistrationCase{"StartFails", [](TFakePlatform&) {},
                          std::vector<std::string>(REGISTRATION.begin(), REGISTRATION.end()), true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ConnectionDestruction, ClosesAnOpenHandleAndRemovesAStartedService) {
    TFakePlatform fake;
    fake.Opens = {{INVALID_HANDLE, 2}, {DEVICE, 0}};
    {
        TLptPortConnection lpt(fake);
        fake.Calls.clear();
    }
    // The device handle is closed before the service behind it is deleted.
    EXPECT_THAT(fake.Calls, ElementsAreArray(Concat({{"CloseHandle(0x44)"}, REMOVAL})));
}

// The first open succeeded, so no registration ran and ServiceStarted stayed false. Other users of
// the running driver keep it.
TEST(ConnectionDestruction, LeavesADriverItDidNotStartAlone) {
    TFakePlatform fake;
    fake.Opens = {{DEVICE, 0}};
    {
        TLptPortConnection lpt(fake);
        fake.Calls.clear();
    }
    EXPECT_THAT(fake.Calls, ElementsAre("CloseHandle(0x44)"));
}

TEST(ConnectionDestruction, NineXFamilyClosesNothing) {
    TFakePlatform fake;
    fake.PlatformId = LPT_VER_PLATFORM_WIN32_WINDOWS;
    {
        TLptPortConnection lpt(fake);
        fake.Calls.clear();
    }
    EXPECT_THAT(fake.Calls, IsEmpty());
}

class DriverTransfer : public ::testing::Test {
protected:
    void SetUp() override {
        fake.Opens = {{DEVICE, 0}};
        lpt = std::make_unique<TLptPortConnection>(fake);
        fake.Calls.clear();
        // The construction probes leave requests behind as well; without this, IoctlBuffers[0]
        // would not be the test's own first request.
        fake.IoctlBuffers.clear();
    }
    // Declared before lpt and therefore destroyed after it, because the connection's destructor
    // still records calls in the fake.
    TFakePlatform fake;
    std::unique_ptr<TLptPortConnection> lpt;
};

TEST_F(DriverTransfer, PassesTheCodeAndCountTimesTwoBytesInOneBuffer) {
    TLptTransfer records[3] = {{0x20, 0x11}, {0x21, 0x22}, {0x12, 0x33}};
    EXPECT_TRUE(lpt->WritePorts(records, 3));
    EXPECT_TRUE(lpt->ReadPorts(records, 2));
    // Each record takes two bytes, so three records give 6 and two give 4, the same length for
    // input and output. GetLastError follows each request because the outcome is taken from it.
    EXPECT_THAT(fake.Calls,
                ElementsAre("SetLastError(0)", "DeviceIoControl(0x44, 0x220060, 6, 6, same buffer)", "GetLastError",
                            "SetLastError(0)", "DeviceIoControl(0x44, 0x220050, 4, 4, same buffer)", "GetLastError"));
    EXPECT_THAT(fake.IoctlBuffers[0], ElementsAre(0x20, 0x11, 0x21, 0x22, 0x12, 0x33));
}

TEST_F(DriverTransfer, ReadPortAndWritePortSendOneRecordEach) {
    fake.ReadValue = 0x5A;
    EXPECT_EQ(lpt->ReadPort(LPT2, LPT_STATE), 0x5A);
    EXPECT_TRUE(lpt->WritePort(LPT3, LPT_CONTROL, 0x0C));
    ASSERT_EQ(fake.IoctlBuffers.size(), 2u);
    // The first byte joins port and register: LPT2 with the state register gives 0x21, LPT3 with
    // control 0x32. The fake keeps the buffer as it was sent, so the read shows 0x00 here and not
    // the 0x5A it returned.
    EXPECT_THAT(fake.IoctlBuffers[0], ElementsAre(0x21, 0x00));
    EXPECT_THAT(fake.IoctlBuffers[1], ElementsAre(0x32, 0x0C));
}

struct TOutcomeCase {
    bool CallResult;
    std::uint32_t Error;
    bool Expected;
    friend void PrintTo(const TOutcomeCase& c, std::ostream* os) {
        *os << "call " << (c.CallResult ? "succeeds" : "fails") << ", last error " << c.Error;
    }
};

// DriverTransfer already derives from Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TransferOutcome : public DriverTransfer, public ::testing::WithParamInterface<TOutcomeCase> {};

// The result of DeviceIoControl is ignored both ways: a failed call with last error 0 counts as
// success, and a successful one with 31 as failure.
TEST_P(TransferOutcome, FollowsTheLastErrorValueAlone) {
    const auto& c = GetParam();
    fake.IoctlResult = c.CallResult;
    fake.IoctlError = c.Error;
    TLptTransfer record{LPT2, 0};
    EXPECT_EQ(lpt->ReadPorts(&record, 1), c.Expected);
    EXPECT_EQ(lpt->WritePorts(&record, 1), c.Expected);
    EXPECT_EQ(lpt->WritePort(LPT2, LPT_DATA, 1), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TransferOutcome,
                         ::testing::Values(TOutcomeCase{true, 0, true}, TOutcomeCase{false, 0, true},
                                           TOutcomeCase{true, 31, false}, TOutcomeCase{false, 1167, false}));

// ReadPort returns just the byte and has no way to report the error; ReadPorts does report it.
TEST_F(DriverTransfer, AFailedReadStillYieldsWhatTheDriverLeft) {
    fake.IoctlError = 31;
    fake.ReadValue = 0x77;
    EXPECT_EQ(lpt->ReadPort(LPT1, LPT_DATA), 0x77);
}

TEST_F(DriverTransfer, ZeroCountDoesNothingAndSucceeds) {
    TLptTransfer record{LPT2, 0x42};
    EXPECT_TRUE(lpt->WritePorts(&record, 0));
    EXPECT_TRUE(lpt->ReadPorts(&record, 0));
    EXPECT_THAT(fake.Calls, IsEmpty());
    EXPECT_EQ(record.Data, 0x42);
}

// 0x80000000 records of two bytes need 0x100000000 bytes, one more than 32 bits can hold, and the
// length would wrap to 0. Only one record stands behind the pointer, so the refusal must come
// before the buffer is touched.
TEST_F(DriverTransfer, ABatchTooLongForOneRequestFailsWithoutReachingTheDriver) {
    TLptTransfer record{LPT2, 0};
    EXPECT_FALSE(lpt->ReadPorts(&record, 0x80000000u));
    EXPECT_THAT(fake.CallsStartingWith("DeviceIoControl"), IsEmpty());
    EXPECT_EQ(fake.GetLastError(), 87u);
}

TEST(DirectTransfer, ZeroCountDoesNothingAndSucceeds) {
    TFakePlatform fake;
    fake.PlatformId = LPT_VER_PLATFORM_WIN32_WINDOWS;
    TLptPortConnection lpt(fake);
    fake.Calls.clear();
    TLptTransfer record{LPT2, 0x42};
    EXPECT_TRUE(lpt.WritePorts(&record, 0));
    EXPECT_TRUE(lpt.ReadPorts(&record, 0));
    EXPECT_THAT(fake.Calls, IsEmpty());
}

TEST(ClosedConnection, TransfersFailWithoutTouchingTheBuffer) {
    TFakePlatform fake;
    // No open is scripted, which leaves the connection closed. Its transfers are then refused
    // before any platform call, SetLastError included.
    TLptPortConnection lpt(fake);
    fake.Calls.clear();
    TLptTransfer record{LPT2, 0x42};
    EXPECT_FALSE(lpt.ReadPorts(&record, 1));
    EXPECT_FALSE(lpt.WritePorts(&record, 1));
    EXPECT_EQ(record.Data, 0x42);
    EXPECT_THAT(fake.Calls, IsEmpty());
}

// The cut comes after the last backslash, slash or colon, so a file name can be appended directly.
// A bare file name gives an empty folder.
TEST(ExtractFilePath, KeepsTheFolderWithItsTrailingSeparator) {
    EXPECT_EQ(ExtractFilePath("C:\\Lab\\Project1.exe"), "C:\\Lab\\");
    EXPECT_EQ(ExtractFilePath("C:Project1.exe"), "C:");
    EXPECT_EQ(ExtractFilePath("/opt/lab/Project1"), "/opt/lab/");
    EXPECT_EQ(ExtractFilePath("Project1.exe"), "");
}
