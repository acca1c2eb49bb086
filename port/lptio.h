// Byte access to the registers of the three legacy PC parallel ports.
//
// Every register is named by one address byte: port selector OR register
// index. The high nibble picks the port (1: 0x3BC, 2: 0x378, anything else:
// 0x278), bits 0..2 the register offset from the port's base; bit 3 is
// ignored. The same decoding holds on the direct path and in the driver.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "lptplatform.h"

namespace lpt {

// Port selectors.
inline constexpr std::uint8_t LPT1 = 0x10;  // port at 0x3BC
inline constexpr std::uint8_t LPT2 = 0x20;  // port at 0x378
inline constexpr std::uint8_t LPT3 = 0x30;  // port at 0x278

// Register indices.
inline constexpr std::uint8_t LPT_DATA = 0x00;     // base + 0: data latch (the DAC's input)
inline constexpr std::uint8_t LPT_STATE = 0x01;    // base + 1: status lines, read only
inline constexpr std::uint8_t LPT_CONTROL = 0x02;  // base + 2: control lines

// Status-register masks of the two sensor lines.
//
// Status bit 7 is Busy, connector pin 11, and the port reads it inverted:
// the bit is set while the line is low. The window calls this line "Pin10".
// Status bit 6 is nAck, connector pin 10, read as it stands; the window
// calls it "Pin11". A reader who wires by the lamp labels swaps the two.
inline constexpr std::uint8_t LPT_BIT6 = 0x40;  // nAck, pin 10: "Pin11"
inline constexpr std::uint8_t LPT_BIT7 = 0x80;  // Busy, pin 11, inverted: "Pin10"

// The two sensor lines by the window's names; true: the line is high.
struct TSensorLines {
    bool Pin10High;
    bool Pin11High;
    friend constexpr bool operator==(const TSensorLines&, const TSensorLines&) = default;
};

// The four states of the two lines, with the step the loop takes.
enum class TSensorState {
    InStep,    // both lines high: no step (status 0x40)
    StepUp,    // "Pin10" low: the code is below (status 0xC0)
    StepDown,  // "Pin11" low: the code is above (status 0x00)
    BothLow,   // both lines low (status 0x80)
};

// The lines that a status byte shows; the other bits are ignored.
constexpr TSensorLines SensorLines(std::uint8_t status) { return {(status & LPT_BIT7) == 0, (status & LPT_BIT6) != 0}; }

// The status byte that shows the given lines, every other bit clear.
constexpr std::uint8_t SensorStatus(TSensorLines lines) {
    return static_cast<std::uint8_t>((lines.Pin10High ? 0 : LPT_BIT7) | (lines.Pin11High ? LPT_BIT6 : 0));
}

constexpr TSensorState SensorState(TSensorLines lines) {
    if (lines.Pin10High) return lines.Pin11High ? TSensorState::InStep : TSensorState::StepDown;
    return lines.Pin11High ? TSensorState::StepUp : TSensorState::BothLow;
}

constexpr TSensorState SensorState(std::uint8_t status) { return SensorState(SensorLines(status)); }

constexpr TSensorLines SensorLines(TSensorState state) {
    return {state == TSensorState::InStep || state == TSensorState::StepDown,
            state == TSensorState::InStep || state == TSensorState::StepUp};
}

constexpr std::uint8_t SensorStatus(TSensorState state) { return SensorStatus(SensorLines(state)); }

// Base I/O addresses of the three legacy ports.
inline constexpr std::uint16_t LPT_BASE_3BC = 0x3BC;
inline constexpr std::uint16_t LPT_BASE_378 = 0x378;
inline constexpr std::uint16_t LPT_BASE_278 = 0x278;

// The three legacy ports in the window's order: selector, base address and
// the name the window shows for the port.
struct TLptLegacyPort {
    std::uint8_t Selector;
    std::uint16_t Base;
    const char* Text;
};
inline constexpr std::array<TLptLegacyPort, 3> LPT_LEGACY_PORTS = {{
    {LPT1, LPT_BASE_3BC, "$3BC"},
    {LPT2, LPT_BASE_378, "$378"},
    {LPT3, LPT_BASE_278, "$278"},
}};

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

// The I/O address that an address byte names.
constexpr std::uint16_t LptIoAddress(std::uint8_t address) {
    const unsigned port = address >> 4;
    const std::uint16_t base = port == 1 ? LPT_BASE_3BC : port == 2 ? LPT_BASE_378 : LPT_BASE_278;
    return static_cast<std::uint16_t>(base + (address & 7));
}

class TLptPortConnection {
public:
    // Opens the port access through the given backend, which must outlive
    // the connection.
    explicit TLptPortConnection(TLptPlatform& platform);
    ~TLptPortConnection();

    TLptPortConnection(const TLptPortConnection&) = delete;
    TLptPortConnection& operator=(const TLptPortConnection&) = delete;

    // False exactly when the device did not open on an NT-family system.
    bool IsOpen() const;

    bool ReadPorts(TLptTransfer* buffer, std::uint32_t count);
    bool WritePorts(TLptTransfer* buffer, std::uint32_t count);
    std::uint8_t ReadPort(std::uint8_t port, std::uint8_t reg);
    bool WritePort(std::uint8_t port, std::uint8_t reg, std::uint8_t value);
    bool ProbePort(std::uint8_t port);

    std::uint8_t PortIn(std::uint16_t address);
    void PortOut(std::uint16_t address, std::uint8_t value);

    // What construction found; read by tests and diagnostics only.
    bool IsNT() const { return FIsNT; }
    bool ServiceStarted() const { return FServiceStarted; }
    bool PortPresent(int index) const { return FPortPresent.at(static_cast<std::size_t>(index)); }
    const std::string& DriverPath() const { return FDriverPath; }

private:
    void Open();
    bool Transfer(std::uint32_t ioControlCode, TLptTransfer* buffer, std::uint32_t count, bool read);
    void RegisterDriverService();
    void RemoveDriverService();

    TLptPlatform& FPlatform;
    THandle FHandle = INVALID_HANDLE;
    bool FIsNT = false;
    bool FServiceStarted = false;
    TModule FAdvapi = 0;
    std::string FDriverPath;
    const char* FServiceArgs = nullptr;
    TOpenSCManagerA FOpenSCManager = nullptr;
    TCloseServiceHandle FCloseServiceHandle = nullptr;
    TCreateServiceA FCreateService = nullptr;
    TStartServiceA FStartService = nullptr;
    TOpenServiceA FOpenService = nullptr;
    TDeleteService FDeleteService = nullptr;
    std::array<bool, 3> FPortPresent{};
};

// The directory part of a path, with its trailing separator: everything up
// to and including the last backslash, slash or drive colon; empty when the
// path has none.
std::string ExtractFilePath(const std::string& path);

}  // namespace lpt
