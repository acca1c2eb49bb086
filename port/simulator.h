// Simulated parallel ports, served as the port layer's device.
//
// The simulator stands where the operating system and the hardware would: a
// TLptPortConnection runs over it unchanged. It answers as an NT-family system
// on which the device "\\.\LptAccessAgent" opens, and serves the device
// protocol (batches of two-byte records, IOCTL_LPT_READ / IOCTL_LPT_WRITE,
// success through the last-error value). Set to the 9x family with the device
// missing, it serves the direct path's port instructions instead.
//
// Each of the three legacy ports may be present or absent. A present port has
//   - a data latch that reads back what was written (unless set otherwise),
//   - a status register set from outside (a test, or the plant behind the
//     sensor lines); writes to it are ignored, as on the hardware,
//   - a control register that reads back what was written, 0x0C at start
//     (nInit high, nSelectIn low: the printer-idle state),
//   - offsets 3..7 (the EPP/ECP registers of later ports), which read 0xFF.
// Every register of an absent port reads 0xFF (nothing drives the bus) and
// writes to it vanish.
//
// The record of register writes is bounded: a program that writes a code
// every millisecond for hours must not grow without end.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "lptplatform.h"

namespace lpt {

class TLptSimulator : public TLptPlatform {
public:
    struct TRegisterWrite {
        std::uint16_t IoAddress;
        std::uint8_t Value;
        bool operator==(const TRegisterWrite&) const = default;
    };

    static constexpr std::uint8_t CONTROL_AT_RESET = 0x0C;

    TLptSimulator();

    // Port presence by base address (0x3BC, 0x378, 0x278).
    void SetPortPresent(std::uint16_t base, bool present);
    bool PortPresent(std::uint16_t base) const;

    // The family reported by the platform query (LPT_VER_PLATFORM_WIN32_NT or
    // LPT_VER_PLATFORM_WIN32_WINDOWS) and whether the device opens.
    void SetPlatformId(std::uint32_t platformId) { FPlatformId = platformId; }
    void SetDeviceAvailable(bool available) { FDeviceAvailable = available; }

    // Whether a present port's data latch can be read back. Not every port
    // latches readably: on an output-only port the data register reads as the
    // floating bus (0xFF).
    void SetDataReadBack(std::uint16_t base, bool readable);

    // The status lines of a present port, as the status register reads them.
    void SetStatus(std::uint16_t base, std::uint8_t value);

    // Where a present port's status register reads from instead of the value
    // set: asked at every read, so that a plant works out its lines at the
    // moment they are read. Null: the value set again.
    void SetStatusSource(std::uint16_t base, std::function<std::uint8_t()> source);

    // Called after every write that reaches a present port's data latch, with
    // the port's base and the new value: where a plant closes the loop.
    void OnDataWrite(std::function<void(std::uint16_t base, std::uint8_t value)> observer);

    // A register read by I/O address, as the hardware answers; does not log.
    std::uint8_t Peek(std::uint16_t ioAddress) const;

    // The last WRITE_RECORD_LIMIT register writes that reached the I/O
    // space since the record was last cleared, in order, present port or
    // not.
    static constexpr std::size_t WRITE_RECORD_LIMIT = 4096;
    std::vector<TRegisterWrite> Writes() const;
    void ClearWrites();
    // Every register write since the simulator was made, cleared or not.
    std::uint64_t WriteCount() const { return FWriteCount; }

    // TLptPlatform
    std::uint32_t GetVersionPlatformId(std::uint32_t versionInfoSize) override;
    void SetLastError(std::uint32_t error) override;
    std::uint32_t GetLastError() override;
    THandle CreateFileA(const char* fileName, std::uint32_t desiredAccess, std::uint32_t shareMode,
                        std::uint32_t creationDisposition, std::uint32_t flagsAndAttributes) override;
    bool DeviceIoControl(THandle device, std::uint32_t ioControlCode, void* inBuffer, std::uint32_t inBufferSize,
                         void* outBuffer, std::uint32_t outBufferSize, std::uint32_t* bytesReturned) override;
    bool CloseHandle(THandle handle) override;
    std::uint8_t PortIn(std::uint16_t address) override;
    void PortOut(std::uint16_t address, std::uint8_t value) override;
    TModule LoadSystemLibrary(const char* fileName) override;
    void* GetProcAddress(TModule module, const char* procName) override;
    bool FreeLibrary(TModule module) override;
    std::string ExecutablePath() override;
    // A device made unavailable is no device at all; no other value has a
    // kind.
    TPortOpenFailure ExplainOpenFailure(std::uint32_t error) override;

private:
    struct TPort {
        std::uint16_t Base;
        bool Present;
        bool DataReadBack;
        std::uint8_t Data;
        std::uint8_t Status;
        std::uint8_t Control;
        std::function<std::uint8_t()> StatusSource;
    };

    TPort* PortAt(std::uint16_t ioAddress);
    const TPort* PortAt(std::uint16_t ioAddress) const;

    std::array<TPort, 3> FPorts;
    std::uint32_t FPlatformId = LPT_VER_PLATFORM_WIN32_NT;
    bool FDeviceAvailable = true;
    std::uint32_t FLastError = 0;
    int FOpenHandles = 0;
    // A ring: the oldest retained write is at FWriteHead once it is full.
    std::vector<TRegisterWrite> FWrites;
    std::size_t FWriteHead = 0;
    std::uint64_t FWriteCount = 0;
    std::function<void(std::uint16_t, std::uint8_t)> FDataObserver;
};

}  // namespace lpt
