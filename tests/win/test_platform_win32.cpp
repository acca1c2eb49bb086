// The Windows backend of the port layer, call by call, against the real
// system (Wine's): the answers the connection builds on.
#include "lptio.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "test_files.h"
#include "widetext_win32.h"

namespace {

lpt::TLptPlatform& Native() { return lpt::NativePlatform(); }

TEST(Win32Platform, ReportsTheNtFamily) {
    // The system's own constant: windows.h defines the port layer's name of it as a macro.
    EXPECT_EQ(Native().GetVersionPlatformId(lpt::LPT_OSVERSIONINFOA_SIZE),
              static_cast<std::uint32_t>(VER_PLATFORM_WIN32_NT));
}

TEST(Win32Platform, LastErrorRoundTrips) {
    for (const std::uint32_t error : {0u, 2u, 87u, 1055u, 0xE0000001u}) {
        Native().SetLastError(error);
        EXPECT_EQ(Native().GetLastError(), error);
        EXPECT_EQ(::GetLastError(), error) << "the backend must use the thread's own value";
    }
}

TEST(Win32Platform, OpeningAnAbsentDeviceFailsWithFileNotFound) {
    Native().SetLastError(0);
    const lpt::THandle handle =
        Native().CreateFileA("\\\\.\\LptNoSuchAgent", lpt::LPT_GENERIC_READ_WRITE, lpt::LPT_FILE_SHARE_READ_WRITE,
                             lpt::LPT_OPEN_EXISTING, lpt::LPT_FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(handle, lpt::INVALID_HANDLE);
    EXPECT_EQ(Native().GetLastError(), static_cast<std::uint32_t>(ERROR_FILE_NOT_FOUND));
}

// The backend reads its own last-error values for the start-up box; the
// Linux errno values 13 and 16 mean nothing here.
TEST(Win32Platform, ClassifiesItsOwnOpenFailures) {
    EXPECT_EQ(Native().ExplainOpenFailure(ERROR_FILE_NOT_FOUND).Kind, lpt::TPortFailureKind::DriverMissing);
    EXPECT_EQ(Native().ExplainOpenFailure(ERROR_ACCESS_DENIED).Kind, lpt::TPortFailureKind::NoAdministrator);
    EXPECT_EQ(Native().ExplainOpenFailure(13).Kind, lpt::TPortFailureKind::Unknown);
    EXPECT_EQ(Native().ExplainOpenFailure(16).Kind, lpt::TPortFailureKind::Unknown);
    EXPECT_EQ(Native().ExplainOpenFailure(ERROR_ACCESS_DENIED).Error, static_cast<std::uint32_t>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(Native().ExplainOpenFailure(ERROR_FILE_NOT_FOUND).OtherPorts.empty());
    EXPECT_TRUE(Native().ExplainOpenFailure(ERROR_FILE_NOT_FOUND).MappedDevice.empty());
}

TEST(Win32Platform, OpensAndClosesAnOrdinaryFile) {
    const std::string folder = MakeScenarioFolder("lpt-platform-file", {});
    const std::string path = folder + "plain.bin";
    HANDLE made = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    ::CloseHandle(made);

    const lpt::THandle handle =
        Native().CreateFileA(path.c_str(), lpt::LPT_GENERIC_READ_WRITE, lpt::LPT_FILE_SHARE_READ_WRITE,
                             lpt::LPT_OPEN_EXISTING, lpt::LPT_FILE_ATTRIBUTE_NORMAL);
    ASSERT_NE(handle, lpt::INVALID_HANDLE);
    EXPECT_EQ(::GetFileType(reinterpret_cast<HANDLE>(handle)), static_cast<DWORD>(FILE_TYPE_DISK));
    EXPECT_TRUE(Native().CloseHandle(handle));
    EXPECT_FALSE(Native().CloseHandle(handle)) << "a closed handle must not close twice";
}

// Names cross the seam in UTF-8, whatever the ANSI code page holds.
TEST(Win32Platform, OpensAFileNamedInUtf8) {
    const std::string folder = MakeScenarioFolder("lpt-platform-файлы", {});
    const std::string path = folder + "данные порта.bin";
    HANDLE made = ::CreateFileW(lpt::WideFromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    ::CloseHandle(made);

    const lpt::THandle handle =
        Native().CreateFileA(path.c_str(), lpt::LPT_GENERIC_READ_WRITE, lpt::LPT_FILE_SHARE_READ_WRITE,
                             lpt::LPT_OPEN_EXISTING, lpt::LPT_FILE_ATTRIBUTE_NORMAL);
    ASSERT_NE(handle, lpt::INVALID_HANDLE) << Native().GetLastError();
    EXPECT_TRUE(Native().CloseHandle(handle));
}

TEST(Win32Platform, LoadsTheServiceLibraryFromTheSystemFolder) {
    const lpt::TModule module = Native().LoadSystemLibrary(lpt::LPT_SERVICE_LIBRARY);
    ASSERT_NE(module, 0);
    char path[MAX_PATH * 4] = {};
    ::GetModuleFileNameA(reinterpret_cast<HMODULE>(module), path, sizeof path - 1);
    EXPECT_TRUE(SameFileName(path, SystemFolder() + "\\" + lpt::LPT_SERVICE_LIBRARY)) << path;
    for (const char* entry :
         {"OpenSCManagerA", "CloseServiceHandle", "CreateServiceA", "StartServiceA", "OpenServiceA", "DeleteService"}) {
        EXPECT_NE(Native().GetProcAddress(module, entry), nullptr) << entry;
    }
    EXPECT_EQ(Native().GetProcAddress(module, "LptNoSuchEntry"), nullptr);
    EXPECT_TRUE(Native().FreeLibrary(module));
}

// The entry points called through the seam's own pointer types, as the
// connection calls them. On 32-bit x86 the system's entry points remove
// their arguments from the stack themselves (stdcall): a pointer type that
// said otherwise would leave the stack pointer off by the size of the
// arguments after every call, which many calls in a row turn into a crash
// or into wrong answers. On 64-bit x86 there is one convention only.
TEST(Win32Platform, ServiceEntryPointsAnswerThroughTheSeamsPointerTypes) {
    const lpt::TModule module = Native().LoadSystemLibrary(lpt::LPT_SERVICE_LIBRARY);
    ASSERT_NE(module, 0);
    const auto entry = [module](const char* name) {
        void* address = Native().GetProcAddress(module, name);
        EXPECT_NE(address, nullptr) << name;
        return address;
    };
    const auto openManager = reinterpret_cast<lpt::TOpenSCManagerA>(entry("OpenSCManagerA"));
    const auto closeHandle = reinterpret_cast<lpt::TCloseServiceHandle>(entry("CloseServiceHandle"));
    const auto createService = reinterpret_cast<lpt::TCreateServiceA>(entry("CreateServiceA"));
    const auto startService = reinterpret_cast<lpt::TStartServiceA>(entry("StartServiceA"));
    const auto openService = reinterpret_cast<lpt::TOpenServiceA>(entry("OpenServiceA"));
    const auto deleteService = reinterpret_cast<lpt::TDeleteService>(entry("DeleteService"));
    ASSERT_FALSE(::testing::Test::HasFailure());

    // Every call fails on its arguments, so nothing is installed; each
    // error shows that the arguments arrived where the callee reads them.
    constexpr int LPT_CALL_ROUNDS = 50;
    for (int round = 0; round < LPT_CALL_ROUNDS; ++round) {
        SCOPED_TRACE(round);
        const lpt::TScHandle manager = openManager(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        ASSERT_NE(manager, nullptr);
        ::SetLastError(0);
        EXPECT_EQ(openService(manager, "lptnosuchservice", SERVICE_ALL_ACCESS), nullptr);
        EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));
        ::SetLastError(0);
        EXPECT_EQ(createService(manager, "", "", SERVICE_ALL_ACCESS, SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START,
                                SERVICE_ERROR_NORMAL, "C:\\lpt-no-such-driver.sys", nullptr, nullptr, nullptr, nullptr,
                                nullptr),
                  nullptr);
        EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
        ::SetLastError(0);
        EXPECT_EQ(startService(nullptr, 0, nullptr), 0);
        EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        ::SetLastError(0);
        EXPECT_EQ(deleteService(nullptr), 0);
        EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_NE(closeHandle(manager), 0);
    }
    EXPECT_TRUE(Native().FreeLibrary(module));
}

TEST(Win32Platform, RefusesLibraryNamesThatCarryAFolder) {
    const std::string inSystem = SystemFolder() + "\\ADVAPI32.DLL";
    for (const char* name : {inSystem.c_str(), ".\\ADVAPI32.DLL", "planted/ADVAPI32.DLL", "C:ADVAPI32.DLL", ""}) {
        Native().SetLastError(0);
        EXPECT_EQ(Native().LoadSystemLibrary(name), 0) << name;
        EXPECT_EQ(Native().GetLastError(), static_cast<std::uint32_t>(ERROR_INVALID_PARAMETER)) << name;
    }
}

TEST(Win32Platform, MissingSystemLibraryLoadsNothing) {
    EXPECT_EQ(Native().LoadSystemLibrary("LPTNOSUCHLIBRARY.DLL"), 0);
    EXPECT_NE(Native().GetLastError(), 0u);
}

TEST(Win32Platform, ExecutablePathIsTheRunningProgram) {
    const std::string path = Native().ExecutablePath();
    char expected[MAX_PATH * 4] = {};
    ::GetModuleFileNameA(nullptr, expected, sizeof expected - 1);
    EXPECT_EQ(path, expected);
    EXPECT_EQ(lpt::ExtractFilePath(path), TestProgramFolder());
    EXPECT_TRUE(SameFileName(path.substr(path.size() - std::string("lpt_win_tests.exe").size()), "lpt_win_tests.exe"))
        << path;
}

}  // namespace
