// Byte access to the registers of the three legacy PC parallel ports,
// through a backend (the system's port access, the program's Windows
// driver, or the simulated port).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "lptdriverprotocol.h"
#include "lptplatform.h"
#include "lptregisters.h"

namespace lpt {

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
