#include "lptio.h"

#include <limits>

namespace lpt {

namespace {

// ERROR_INVALID_PARAMETER: a batch too long for one device request.
constexpr std::uint32_t LPT_ERROR_INVALID_PARAMETER = 87;

// The three probe patterns on the data lines.
constexpr std::uint8_t LPT_PROBE_PATTERNS[] = {0x00, 0x55, 0xAA};

// A register reads all ones where no port decodes the address (the bus
// floats high) and all zeros on a closed connection.
constexpr bool ReadsAsLivePort(std::uint8_t value) { return value != 0x00 && value != 0xFF; }

}  // namespace

std::string ExtractFilePath(const std::string& path) {
    const auto cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

TLptPortConnection::TLptPortConnection(TLptPlatform& platform) : FPlatform(platform) { Open(); }

void TLptPortConnection::Open() {
    FHandle = INVALID_HANDLE;
    FServiceStarted = false;
    FAdvapi = 0;
    FIsNT = FPlatform.GetVersionPlatformId(LPT_OSVERSIONINFOA_SIZE) == LPT_VER_PLATFORM_WIN32_NT;

    const auto openDevice = [this] {
        FPlatform.SetLastError(0);
        FHandle = FPlatform.CreateFileA(LPT_DEVICE_PATH, LPT_GENERIC_READ_WRITE, LPT_FILE_SHARE_READ_WRITE,
                                        LPT_OPEN_EXISTING, LPT_FILE_ATTRIBUTE_NORMAL);
    };
    openDevice();
    // On an NT-family system the device exists only while its driver runs:
    // install and start the driver, then try exactly once more. The last-error
    // value left by that second attempt is what the caller reports.
    if (FHandle == INVALID_HANDLE && FIsNT) {
        RegisterDriverService();
        openDevice();
    }
    if (IsOpen()) {
        FPortPresent = {ProbePort(LPT1), ProbePort(LPT2), ProbePort(LPT3)};
    }
}

TLptPortConnection::~TLptPortConnection() {
    if (FHandle != INVALID_HANDLE) {
        FPlatform.CloseHandle(FHandle);
    }
    if (FServiceStarted && FIsNT && FAdvapi != 0) {
        RemoveDriverService();
    }
}

bool TLptPortConnection::IsOpen() const { return !(FHandle == INVALID_HANDLE && FIsNT); }

bool TLptPortConnection::Transfer(std::uint32_t ioControlCode, TLptTransfer* buffer, std::uint32_t count, bool read) {
    if (!IsOpen()) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    if (FHandle != INVALID_HANDLE) {
        // The byte count of one request is a 32-bit value: a longer batch
        // cannot be described to the driver.
        if (count > std::numeric_limits<std::uint32_t>::max() / sizeof(TLptTransfer)) {
            FPlatform.SetLastError(LPT_ERROR_INVALID_PARAMETER);
            return false;
        }
        const std::uint32_t size = count * static_cast<std::uint32_t>(sizeof(TLptTransfer));
        std::uint32_t returned = 0;
        FPlatform.SetLastError(0);
        // Only the last-error value tells the outcome: the driver reports a
        // failed record through it even when the request itself completes.
        FPlatform.DeviceIoControl(FHandle, ioControlCode, buffer, size, buffer, size, &returned);
        return FPlatform.GetLastError() == 0;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint16_t address = LptIoAddress(buffer[i].Address);
        if (read) {
            buffer[i].Data = PortIn(address);
        } else {
            PortOut(address, buffer[i].Data);
        }
    }
    return true;
}

bool TLptPortConnection::ReadPorts(TLptTransfer* buffer, std::uint32_t count) {
    return Transfer(IOCTL_LPT_READ, buffer, count, true);
}

bool TLptPortConnection::WritePorts(TLptTransfer* buffer, std::uint32_t count) {
    return Transfer(IOCTL_LPT_WRITE, buffer, count, false);
}

std::uint8_t TLptPortConnection::ReadPort(std::uint8_t port, std::uint8_t reg) {
    TLptTransfer record{static_cast<std::uint8_t>(port | reg), 0};
    ReadPorts(&record, 1);
    return record.Data;
}

bool TLptPortConnection::WritePort(std::uint8_t port, std::uint8_t reg, std::uint8_t value) {
    TLptTransfer record{static_cast<std::uint8_t>(port | reg), value};
    return WritePorts(&record, 1);
}

bool TLptPortConnection::ProbePort(std::uint8_t port) {
    const std::uint8_t saved = ReadPort(port, LPT_DATA);
    // Every pattern is written even once a read-back has failed, so the data
    // lines always see the same sequence before the saved value returns.
    bool ok = true;
    for (const std::uint8_t pattern : LPT_PROBE_PATTERNS) {
        WritePort(port, LPT_DATA, pattern);
        if (ok) {
            ok = ReadPort(port, LPT_DATA) == pattern;
        }
    }
    WritePort(port, LPT_DATA, saved);
    if (ok) {
        return true;
    }
    // A port whose data latch does not read back (an output-only port) still
    // shows itself through its control or status lines.
    if (ReadsAsLivePort(ReadPort(port, LPT_CONTROL))) {
        return true;
    }
    return ReadsAsLivePort(ReadPort(port, LPT_STATE));
}

std::uint8_t TLptPortConnection::PortIn(std::uint16_t address) { return FPlatform.PortIn(address); }

void TLptPortConnection::PortOut(std::uint16_t address, std::uint8_t value) { FPlatform.PortOut(address, value); }

void TLptPortConnection::RegisterDriverService() {
    FAdvapi = FPlatform.LoadSystemLibrary(LPT_SERVICE_LIBRARY);
    if (FAdvapi == 0) {
        return;
    }
    FOpenSCManager = reinterpret_cast<TOpenSCManagerA>(FPlatform.GetProcAddress(FAdvapi, "OpenSCManagerA"));
    FCloseServiceHandle =
        reinterpret_cast<TCloseServiceHandle>(FPlatform.GetProcAddress(FAdvapi, "CloseServiceHandle"));
    FCreateService = reinterpret_cast<TCreateServiceA>(FPlatform.GetProcAddress(FAdvapi, "CreateServiceA"));
    FStartService = reinterpret_cast<TStartServiceA>(FPlatform.GetProcAddress(FAdvapi, "StartServiceA"));
    FOpenService = reinterpret_cast<TOpenServiceA>(FPlatform.GetProcAddress(FAdvapi, "OpenServiceA"));
    FDeleteService = reinterpret_cast<TDeleteService>(FPlatform.GetProcAddress(FAdvapi, "DeleteService"));
    // Without every entry the service could be installed but never removed
    // again: do nothing at all rather than half of it.
    if (!FOpenSCManager || !FCloseServiceHandle || !FCreateService || !FStartService || !FOpenService ||
        !FDeleteService) {
        return;
    }

    TScHandle scm = FOpenSCManager(nullptr, nullptr, LPT_SC_MANAGER_ALL_ACCESS);
    if (scm == nullptr) {
        return;
    }
    FDriverPath = ExtractFilePath(FPlatform.ExecutablePath()) + LPT_DRIVER_FILE;
    TScHandle svc = FCreateService(scm, LPT_SERVICE_NAME, LPT_SERVICE_DISPLAY_NAME, LPT_SERVICE_ALL_ACCESS,
                                   LPT_SERVICE_KERNEL_DRIVER, LPT_SERVICE_DEMAND_START, LPT_SERVICE_ERROR_NORMAL,
                                   FDriverPath.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
    if (svc == nullptr) {
        svc = FOpenService(scm, LPT_SERVICE_NAME, LPT_SERVICE_ALL_ACCESS);
    }
    if (svc != nullptr) {
        FServiceArgs = nullptr;
        // Whether the start succeeded shows in the next device open; the
        // service is ours to remove at exit either way.
        FStartService(svc, 0, &FServiceArgs);
        FServiceStarted = true;
        FCloseServiceHandle(svc);
    }
    FCloseServiceHandle(scm);
}

void TLptPortConnection::RemoveDriverService() {
    // The driver is not stopped: the service is only marked for deletion,
    // which the system completes once the driver has stopped.
    TScHandle scm = FOpenSCManager(nullptr, nullptr, LPT_SC_MANAGER_ALL_ACCESS);
    if (scm != nullptr) {
        TScHandle svc = FOpenService(scm, LPT_SERVICE_NAME, LPT_SERVICE_ALL_ACCESS);
        if (svc != nullptr) {
            FDeleteService(svc);
            FCloseServiceHandle(svc);
        }
        FCloseServiceHandle(scm);
    }
    FPlatform.FreeLibrary(FAdvapi);
}

}  // namespace lpt
