// A backend that serves the device through a first backend (the program's
// own driver) and, where that one's whole open sequence failed, through a
// second (the port library).
//
// The connection opens the device, and on an NT-family system registers
// the driver service and opens it once more. Only a failure of that second
// open (after the registration began, with the service library's load)
// tries the second backend: where the driver works, nothing changes. The
// device handle then belongs to the backend that opened it, and transfers
// and the close go there.
//
// When both fail, the failure shown is the second backend's, unless the
// second backend is simply not there (PortLibraryMissing): then it is the
// first backend's, naming the library that could have served.
#pragma once

#include <map>

#include "lptplatform.h"

namespace lpt {

class TLptFallbackPlatform final : public TLptPlatform {
public:
    // Both must outlive this object.
    TLptFallbackPlatform(TLptPlatform& first, TLptPlatform& second);

    // The first backend's answer: the connection's decisions rest on the
    // driver's system.
    std::uint32_t GetVersionPlatformId(std::uint32_t versionInfoSize) override;
    // Both backends see the value set; it is read from the one that made the
    // last device open (on Windows both share the thread's one value).
    void SetLastError(std::uint32_t error) override;
    std::uint32_t GetLastError() override;
    THandle CreateFileA(const char* fileName, std::uint32_t desiredAccess, std::uint32_t shareMode,
                        std::uint32_t creationDisposition, std::uint32_t flagsAndAttributes) override;
    // To the backend that opened `device`; a handle neither opened fails
    // through the first backend, which reports it as its own error.
    bool DeviceIoControl(THandle device, std::uint32_t ioControlCode, void* inBuffer, std::uint32_t inBufferSize,
                         void* outBuffer, std::uint32_t outBufferSize, std::uint32_t* bytesReturned) override;
    bool CloseHandle(THandle handle) override;
    // The direct path, the service registration and the executable's path
    // belong to the first backend.
    std::uint8_t PortIn(std::uint16_t address) override;
    void PortOut(std::uint16_t address, std::uint8_t value) override;
    TModule LoadSystemLibrary(const char* fileName) override;
    void* GetProcAddress(TModule module, const char* procName) override;
    bool FreeLibrary(TModule module) override;
    std::string ExecutablePath() override;

    // The explanation of the backend whose failure is shown (see above).
    std::vector<TParallelPort> OtherParallelPorts() override;
    TPortOpenFailure ExplainOpenFailure(std::uint32_t error) override;

private:
    TLptPlatform& FFirst;
    TLptPlatform& FSecond;
    TLptPlatform* FLastOpener;  // the backend whose last-error value counts
    bool FRegistrationBegun = false;
    // The second backend's file, when its absence was passed over for the
    // first backend's failure.
    std::string FMissingLibrary;
    std::map<THandle, TLptPlatform*> FOwners;
};

}  // namespace lpt
