// The protocol of the program's own Windows port driver: its device and
// service names, the control codes of its two requests and the record that
// carries an address byte and a data byte, plus the Win32 values that
// opening and registering it takes. The stand-in driver and the Windows
// backend both speak it; nothing else needs it.
#pragma once

#include <cstdint>

namespace lpt {

// Device I/O control codes: device type FILE_DEVICE_UNKNOWN (0x22),
// functions 0x14 and 0x18, METHOD_BUFFERED, FILE_ANY_ACCESS.
inline constexpr std::uint32_t IOCTL_LPT_READ = 0x220050;
inline constexpr std::uint32_t IOCTL_LPT_WRITE = 0x220060;

// The driver's names.
inline constexpr const char* LPT_DEVICE_PATH = "\\\\.\\LptAccessAgent";
inline constexpr const char* LPT_SERVICE_NAME = "zevizave";
inline constexpr const char* LPT_SERVICE_DISPLAY_NAME = "LPT port direct access service";
inline constexpr const char* LPT_DRIVER_FILE = "ZEVIZAVE.SYS";
inline constexpr const char* LPT_SERVICE_LIBRARY = "ADVAPI32.DLL";

// CreateFileA arguments of the device open.
inline constexpr std::uint32_t LPT_GENERIC_READ_WRITE = 0xC0000000;  // GENERIC_READ | GENERIC_WRITE
inline constexpr std::uint32_t LPT_FILE_SHARE_READ_WRITE = 3;        // FILE_SHARE_READ | FILE_SHARE_WRITE
inline constexpr std::uint32_t LPT_OPEN_EXISTING = 3;
inline constexpr std::uint32_t LPT_FILE_ATTRIBUTE_NORMAL = 0x80;

// Size of OSVERSIONINFOA handed to the platform-family query.
inline constexpr std::uint32_t LPT_OSVERSIONINFOA_SIZE = 148;

// Service control values.
inline constexpr std::uint32_t LPT_SC_MANAGER_ALL_ACCESS = 0xF003F;
inline constexpr std::uint32_t LPT_SERVICE_ALL_ACCESS = 0xF01FF;
inline constexpr std::uint32_t LPT_SERVICE_KERNEL_DRIVER = 1;
inline constexpr std::uint32_t LPT_SERVICE_DEMAND_START = 3;
inline constexpr std::uint32_t LPT_SERVICE_ERROR_NORMAL = 1;

// The unit of every transfer: an address byte and the data byte written or
// read. Arrays of records travel to the driver as they lie in memory.
struct TLptTransfer {
    std::uint8_t Address;
    std::uint8_t Data;
};
static_assert(sizeof(TLptTransfer) == 2, "records must be two bytes");
static_assert(sizeof(TLptTransfer[2]) == 4, "records must lie without a gap");
static_assert(alignof(TLptTransfer) == 1, "records must lie without a gap");

}  // namespace lpt
