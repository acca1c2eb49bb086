// The driver first, the port library behind it: a TLptPortConnection over a
// TLptFallbackPlatform whose two backends are recording fakes.
#include "fallbackplatform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_platform.h"
#include "lptio.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

constexpr lpt::THandle LPT_DRIVER_HANDLE = 0x44;
// Differs from the driver's handle so that a recorded CloseHandle shows which backend's handle was
// released.
constexpr lpt::THandle LPT_LIBRARY_HANDLE = 0x10001;
constexpr std::uint32_t LPT_DRIVER_MISSING = 2;
// The one library error in these tests that gives way to the driver's own; with 127 the library's
// error is reported instead.
constexpr std::uint32_t LPT_LIBRARY_MISSING = 126;
constexpr std::uint32_t LPT_LIBRARY_INCOMPLETE = 127;
constexpr const char* LPT_LIBRARY = "inpoutx64.dll";

// The library's fake explains its failures as the library backend does.
class TLibraryFake final : public TFakePlatform {
public:
    lpt::TPortOpenFailure ExplainOpenFailure(std::uint32_t error) override {
        lpt::TPortOpenFailure failure{error};
        // Set for every error, whatever the kind, because the name is also wanted when the
        // driver's failure is the one shown.
        failure.Library = LPT_LIBRARY;
        failure.Kind = error == LPT_LIBRARY_MISSING      ? lpt::TPortFailureKind::PortLibraryMissing
                       : error == LPT_LIBRARY_INCOMPLETE ? lpt::TPortFailureKind::PortLibraryIncomplete
                                                         : lpt::TPortFailureKind::Unknown;
        return failure;
    }
};

class FallbackPlatform : public ::testing::Test {
protected:
    // Declared before the driver's fake: the service entry points log into
    // the fake made last.
    TLibraryFake Library;
    TFakePlatform Driver;
    // Holds on to both fakes, so it is declared last and destroyed first.
    lpt::TLptFallbackPlatform Platform{Driver, Library};
};

TEST_F(FallbackPlatform, DriverThatOpensServesAloneAndTheLibraryIsNeverAsked) {
    Driver.Opens = {{LPT_DRIVER_HANDLE, 0}};
    {
        lpt::TLptPortConnection lpt(Platform);
        ASSERT_TRUE(lpt.IsOpen());
        EXPECT_TRUE(lpt.WritePort(lpt::LPT2, lpt::LPT_DATA, 0x5A));
    }
    EXPECT_THAT(Library.CallsStartingWith("CreateFileA"), IsEmpty());
    EXPECT_THAT(Library.CallsStartingWith("DeviceIoControl"), IsEmpty());
    // The first open succeeded, so the registration, which begins by loading a system library, did
    // not run.
    EXPECT_THAT(Driver.CallsStartingWith("LoadSystemLibrary"), IsEmpty());
    EXPECT_THAT(Driver.CallsStartingWith("CloseHandle"), ElementsAre("CloseHandle(0x44)"));
    ASSERT_FALSE(Driver.IoctlBuffers.empty());
    // The construction probes send requests too, so the test's own write is the last buffer, not
    // the first.
    EXPECT_EQ(Driver.IoctlBuffers.back(), (std::vector<std::uint8_t>{0x20, 0x5A}));
}

// The connection opens twice, yet the library sees a single open: the driver's first failure is
// passed back so that registration can run, and only the second one brings in the library.
TEST_F(FallbackPlatform, LibraryServesOnceTheDriversWholeSequenceFailed) {
    Driver.Opens = {{lpt::INVALID_HANDLE, LPT_DRIVER_MISSING}, {lpt::INVALID_HANDLE, LPT_DRIVER_MISSING}};
    Library.Opens = {{LPT_LIBRARY_HANDLE, 0}};
    {
        lpt::TLptPortConnection lpt(Platform);
        ASSERT_TRUE(lpt.IsOpen());
        // The registration ran before the library was asked.
        EXPECT_TRUE(lpt.ServiceStarted());
        EXPECT_THAT(Library.CallsStartingWith("CreateFileA"), SizeIs(1));
        // Drops the construction probes, so that front() below is the first WritePort even though
        // a second, failing one follows it.
        Library.IoctlBuffers.clear();
        EXPECT_TRUE(lpt.WritePort(lpt::LPT2, lpt::LPT_DATA, 0x5A));
        EXPECT_EQ(Platform.GetLastError(), 0u);
        // Transfers are judged by the last error, so the platform must now report the library's
        // value; the driver's would hide this failure.
        Library.IoctlError = 31;
        EXPECT_FALSE(lpt.WritePort(lpt::LPT2, lpt::LPT_DATA, 0x5A)) << "the library's failure must count";
    }
    ASSERT_FALSE(Library.IoctlBuffers.empty());
    EXPECT_EQ(Library.IoctlBuffers.front(), (std::vector<std::uint8_t>{0x20, 0x5A}));
    EXPECT_THAT(Driver.CallsStartingWith("DeviceIoControl"), IsEmpty());
    // The handle goes back to the backend that issued it, while the service calls stay with the
    // driver's side.
    EXPECT_THAT(Library.CallsStartingWith("CloseHandle"), ElementsAre("CloseHandle(0x10001)"));
    EXPECT_THAT(Driver.CallsStartingWith("CloseHandle"), IsEmpty());
    // The service that was registered is still removed.
    EXPECT_THAT(Driver.CallsStartingWith("DeleteService"), SizeIs(1));
}

// A missing library says nothing about why the driver failed, so error 2 wins over 126. The
// explanation keeps the driver's kind and gains only the library's name.
TEST_F(FallbackPlatform, WithoutTheLibraryTheDriversFailureIsShownNamingTheLibrary) {
    Driver.Opens = {{lpt::INVALID_HANDLE, LPT_DRIVER_MISSING}, {lpt::INVALID_HANDLE, LPT_DRIVER_MISSING}};
    Library.Opens = {{lpt::INVALID_HANDLE, LPT_LIBRARY_MISSING}};

    lpt::TLptPortConnection lpt(Platform);

    ASSERT_FALSE(lpt.IsOpen());
    EXPECT_EQ(Platform.GetLastError(), LPT_DRIVER_MISSING);
    const lpt::TPortOpenFailure failure = Platform.ExplainOpenFailure(Platform.GetLastError());
    EXPECT_EQ(failure.Error, LPT_DRIVER_MISSING);
    EXPECT_EQ(failure.Kind, lpt::TPortFailureKind::Unknown) << "the driver's own explanation";
    EXPECT_EQ(failure.Library, LPT_LIBRARY);
}

// Here the library was found, so its own failure is the useful one: 127 replaces the driver's 2,
// and the explanation comes from the library's backend.
TEST_F(FallbackPlatform, ALibraryThatIsThereButFailsShowsItsOwnFailure) {
    Driver.Opens = {{lpt::INVALID_HANDLE, LPT_DRIVER_MISSING}, {lpt::INVALID_HANDLE, LPT_DRIVER_MISSING}};
    Library.Opens = {{lpt::INVALID_HANDLE, LPT_LIBRARY_INCOMPLETE}};

    lpt::TLptPortConnection lpt(Platform);

    ASSERT_FALSE(lpt.IsOpen());
    EXPECT_EQ(Platform.GetLastError(), LPT_LIBRARY_INCOMPLETE);
    const lpt::TPortOpenFailure failure = Platform.ExplainOpenFailure(Platform.GetLastError());
    EXPECT_EQ(failure.Kind, lpt::TPortFailureKind::PortLibraryIncomplete);
    EXPECT_EQ(failure.Library, LPT_LIBRARY);
}

}  // namespace
