// The stand-in driver's device protocol, spoken directly through the
// Windows backend: register decoding, batches, the in-memory ports, the
// requests it must refuse, and a clean unload.
#include "lptio.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "service_control.h"
#include "test_files.h"

namespace {

// An upper bound for each wait on the service manager, not a fixed delay.
constexpr DWORD LPT_SERVICE_TIMEOUT_MS = 30000;

lpt::TLptPlatform& Native() { return lpt::NativePlatform(); }

// On failure this returns INVALID_HANDLE and leaves the last-error value for the caller to read.
lpt::THandle OpenDevice() {
    return Native().CreateFileA(lpt::LPT_DEVICE_PATH, lpt::LPT_GENERIC_READ_WRITE, lpt::LPT_FILE_SHARE_READ_WRITE,
                                lpt::LPT_OPEN_EXISTING, lpt::LPT_FILE_ATTRIBUTE_NORMAL);
}

// The driver is installed and started once for the whole suite, while each test opens its own
// device handle. Register contents therefore carry over from one test to the next, and a test that
// needs a known value writes it first or relies on what the driver already holds.
class DriverProtocol : public ::testing::Test {
protected:
    // The order matters: until the database is unlocked a start would be refused, and an entry
    // left by an earlier run would make Create fail.
    static void SetUpTestSuite() {
        TServiceControl scm;
        ASSERT_TRUE(scm.IsOpen()) << scm.NotOpenReason();
        ASSERT_TRUE(scm.WaitDatabaseUnlocked(LPT_SERVICE_TIMEOUT_MS));
        ASSERT_TRUE(scm.RemoveLeftovers(LPT_SERVICE_TIMEOUT_MS));
        ASSERT_EQ(scm.Create(TestProgramFolder() + lpt::LPT_DRIVER_FILE), 0u);
        ASSERT_EQ(scm.Start(), 0u);
    }

    static void TearDownTestSuite() {
        TServiceControl scm;
        scm.Stop();
        scm.Delete();
        scm.WaitGone(LPT_SERVICE_TIMEOUT_MS);
    }

    void SetUp() override {
        FDevice = OpenDevice();
        ASSERT_NE(FDevice, lpt::INVALID_HANDLE) << "error " << Native().GetLastError();
    }

    void TearDown() override {
        // The handle is invalid here when SetUp failed, or when a test closed it and could not
        // open it again.
        if (FDevice != lpt::INVALID_HANDLE) {
            Native().CloseHandle(FDevice);
        }
    }

    // One request over the records, as the connection makes it: the same
    // buffer in and out, success judged by the last-error value.
    std::uint32_t Transfer(std::uint32_t code, std::vector<lpt::TLptTransfer>& records, std::uint32_t* returned) {
        const auto size = static_cast<std::uint32_t>(records.size() * sizeof(lpt::TLptTransfer));
        // A successful call need not reset the last-error value, so an old error would otherwise
        // be taken for a failure of this request.
        Native().SetLastError(0);
        Native().DeviceIoControl(FDevice, code, records.data(), size, records.data(), size, returned);
        return Native().GetLastError();
    }

    void Write(std::uint8_t address, std::uint8_t value) {
        std::vector<lpt::TLptTransfer> record{{address, value}};
        std::uint32_t returned = 0;
        // A failed ASSERT leaves this helper but not the calling test, which goes on with the
        // register unwritten.
        ASSERT_EQ(Transfer(lpt::IOCTL_LPT_WRITE, record, &returned), 0u);
    }

    std::uint8_t Read(std::uint8_t address) {
        std::vector<lpt::TLptTransfer> record{{address, 0x00}};
        std::uint32_t returned = 0;
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns
        // void. The driver puts its answer into the Data byte of the same record.
        EXPECT_EQ(Transfer(lpt::IOCTL_LPT_READ, record, &returned), 0u);
        return record[0].Data;
    }

    lpt::THandle FDevice = lpt::INVALID_HANDLE;
};

TEST_F(DriverProtocol, DecodesEveryAddressByteAsTheDirectPathDoes) {
    // The two data latches get different values so that a read shows which port its address byte
    // reached.
    Write(lpt::LPT2 | lpt::LPT_DATA, 0x11);
    Write(lpt::LPT3 | lpt::LPT_DATA, 0x22);
    Write(lpt::LPT2 | lpt::LPT_CONTROL, 0x0C);
    Write(lpt::LPT3 | lpt::LPT_CONTROL, 0x0C);
    struct TCase {
        std::uint8_t Address;
        std::uint8_t Expected;
    };
    // The high four bits choose the port: 1 is the unfitted one, 2 is LPT2, and the other values
    // tried here fall to LPT3. The low three bits give the register offset and bit 3 is ignored.
    // For example, 0x3A chooses LPT3 with offset 2, the control register, and so reads 0x0C, while
    // 0x23 has offset 3, past the control register, and reads 0xFF.
    const TCase cases[] = {
        {0x20, 0x11}, {0x28, 0x11}, {0x21, 0x40}, {0x29, 0x40}, {0x22, 0x0C}, {0x23, 0xFF}, {0x27, 0xFF},
        {0x30, 0x22}, {0x00, 0x22}, {0x08, 0x22}, {0x40, 0x22}, {0xF0, 0x22}, {0x3A, 0x0C}, {0x01, 0x40},
        {0xFF, 0xFF}, {0x10, 0xFF}, {0x13, 0xFF}, {0x18, 0xFF}, {0x11, 0xFF}, {0x12, 0xFF},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Read(c.Address), c.Expected) << "address byte 0x" << std::hex << int{c.Address};
    }
}

TEST_F(DriverProtocol, KeepsEachRegisterAsTheHardwareWould) {
    struct TCase {
        std::uint8_t Address;
        std::uint8_t Written;
        std::uint8_t ReadBack;
    };
    const TCase cases[] = {
        {0x20, 0xA5, 0xA5},                      // the data latch reads back
        {0x30, 0x5A, 0x5A}, {0x22, 0x05, 0x05},  // the control lines read back as set
        {0x21, 0x00, 0x40},                      // the status lines are inputs: writes do not reach them
        {0x31, 0xFF, 0x40}, {0x10, 0x00, 0xFF},  // the port at 0x3BC is not fitted
        {0x24, 0x00, 0xFF},                      // nor are offsets beyond the control register
    };
    for (const TCase& c : cases) {
        Write(c.Address, c.Written);
        EXPECT_EQ(Read(c.Address), c.ReadBack) << "address byte 0x" << std::hex << int{c.Address};
    }
    // After this write to LPT2, LPT3's latch must still hold the 0x5A from its own case, untouched
    // by the later writes to 0x22, 0x21, 0x31, 0x10 and 0x24 as well.
    Write(0x22, 0x0C);
    EXPECT_EQ(Read(0x30), 0x5A) << "each port keeps its own latch";
}

TEST_F(DriverProtocol, ServesABatchInOrderInOneRequest) {
    // 0x20 is written twice, so reading back 0x03 rather than 0x01 proves the order. The record
    // for the unfitted port must not fail the batch. Four records of two bytes make the 8 bytes
    // returned.
    std::vector<lpt::TLptTransfer> writes{{0x20, 0x01}, {0x30, 0x02}, {0x20, 0x03}, {0x10, 0x04}};
    std::uint32_t returned = 0;
    ASSERT_EQ(Transfer(lpt::IOCTL_LPT_WRITE, writes, &returned), 0u);
    EXPECT_EQ(returned, 8u);

    // 0x32 is not written in this test; its expected 0x0C is what the driver already holds, as the
    // decoding test leaves it.
    std::vector<lpt::TLptTransfer> reads{{0x20, 0}, {0x30, 0}, {0x21, 0}, {0x10, 0}, {0x32, 0}};
    ASSERT_EQ(Transfer(lpt::IOCTL_LPT_READ, reads, &returned), 0u);
    EXPECT_EQ(returned, 10u);
    const std::uint8_t expected[] = {0x03, 0x02, 0x40, 0xFF, 0x0C};
    for (std::size_t i = 0; i < reads.size(); ++i) {
        EXPECT_EQ(reads[i].Data, expected[i]) << "record " << i;
        EXPECT_EQ(reads[i].Address, (std::vector<std::uint8_t>{0x20, 0x30, 0x21, 0x10, 0x32}[i]))
            << "a read must leave the address bytes alone";
    }
}

TEST_F(DriverProtocol, RefusesMalformedRequestsAndChangesNothing) {
    Write(0x20, 0x77);
    struct TCase {
        const char* What;
        std::uint32_t Code;
        std::uint32_t InSize;
        std::uint32_t OutSize;
        DWORD Error;
    };
    // Sizes are in bytes and a record takes two, so 1 and 3 do not divide into whole records. In
    // the last case two records go in but the output has room for one.
    const TCase cases[] = {
        {"unknown code", 0x220054, 2, 2, ERROR_INVALID_FUNCTION},
        {"other device type", 0x120060, 2, 2, ERROR_INVALID_FUNCTION},
        {"empty write", lpt::IOCTL_LPT_WRITE, 0, 0, ERROR_INVALID_PARAMETER},
        {"empty read", lpt::IOCTL_LPT_READ, 0, 0, ERROR_INVALID_PARAMETER},
        {"half a record", lpt::IOCTL_LPT_WRITE, 1, 1, ERROR_INVALID_PARAMETER},
        {"record and a half", lpt::IOCTL_LPT_WRITE, 3, 3, ERROR_INVALID_PARAMETER},
        {"output shorter than input", lpt::IOCTL_LPT_WRITE, 4, 2, ERROR_INVALID_PARAMETER},
    };
    for (const TCase& c : cases) {
        // Four bytes cover the largest size in the table. The records are valid writes of 0x99 to
        // the latch holding 0x77, so a request carried out even in part, such as the first record
        // of the three-byte case, would show in the final read.
        lpt::TLptTransfer buffer[2] = {{0x20, 0x99}, {0x20, 0x99}};
        Native().SetLastError(0);
        const bool ok = Native().DeviceIoControl(FDevice, c.Code, buffer, c.InSize, buffer, c.OutSize, nullptr);
        EXPECT_FALSE(ok) << c.What;
        EXPECT_EQ(Native().GetLastError(), static_cast<std::uint32_t>(c.Error)) << c.What;
    }
    EXPECT_EQ(Read(0x20), 0x77) << "a refused write must not reach the port";
}

TEST_F(DriverProtocol, UnloadRemovesTheDeviceAndALaterStartBringsItBack) {
    // The test's own handle has to go first, because an open handle keeps the device in use and
    // the driver could not finish unloading.
    Native().CloseHandle(FDevice);
    // Marked invalid so that TearDown does not close the same handle a second time if the test
    // ends early.
    FDevice = lpt::INVALID_HANDLE;
    TServiceControl scm;
    ASSERT_EQ(scm.Stop(), 0u);
    // Stop may return before the unload is complete, and opening the device too soon could still
    // succeed.
    ASSERT_TRUE(scm.WaitState(SERVICE_STOPPED, LPT_SERVICE_TIMEOUT_MS));
    Native().SetLastError(0);
    EXPECT_EQ(OpenDevice(), lpt::INVALID_HANDLE);
    EXPECT_EQ(Native().GetLastError(), static_cast<std::uint32_t>(ERROR_FILE_NOT_FOUND));

    // Had the unload left the device or its link behind, the new instance
    // could not create them again.
    ASSERT_EQ(scm.Start(), 0u);
    // Stored in the fixture so that TearDown closes it. The driver is left running, as the suite's
    // other tests expect.
    FDevice = OpenDevice();
    ASSERT_NE(FDevice, lpt::INVALID_HANDLE);
    EXPECT_EQ(Read(0x21), 0x40);
    EXPECT_EQ(Read(0x20), 0x00) << "a new instance starts from the ports at rest";
}

}  // namespace
