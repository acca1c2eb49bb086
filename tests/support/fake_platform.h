// A recording fake of the platform seam: every call is logged as one line of
// text, and the answers are scripted. The service-control entry points it
// hands out through GetProcAddress are plain functions that log into the
// fake in use, so a test sees the exact order of every call the connection
// makes.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "lptplatform.h"

class TFakePlatform : public lpt::TLptPlatform {
public:
    TFakePlatform();
    ~TFakePlatform() override;

    // Scripted answers.
    std::uint32_t PlatformId = lpt::LPT_VER_PLATFORM_WIN32_NT;
    // One entry for each CreateFileA call, in order: the handle returned and
    // the last-error value left behind. Calls past the list fail with 2.
    struct TOpenResult {
        lpt::THandle Handle;
        std::uint32_t Error;
    };
    std::vector<TOpenResult> Opens;
    // What DeviceIoControl returns and the last-error value it leaves.
    bool IoctlResult = true;
    std::uint32_t IoctlError = 0;
    // Data put into every record on a read.
    std::uint8_t ReadValue = 0;
    lpt::TModule Library = 0x7100;
    std::set<std::string> MissingEntries;
    lpt::TScHandle ScManager = reinterpret_cast<lpt::TScHandle>(0x5C);
    lpt::TScHandle CreatedService = reinterpret_cast<lpt::TScHandle>(0x5E);
    lpt::TScHandle OpenedService = reinterpret_cast<lpt::TScHandle>(0x5F);
    std::string ExePath = "C:\\Lab\\Tracker\\Project1.exe";

    // What happened.
    std::vector<std::string> Calls;
    std::vector<std::vector<std::uint8_t>> IoctlBuffers;  // the input of each transfer
    const char** StartArgs = nullptr;

    // The calls whose text begins with `prefix`.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;

    std::uint32_t GetVersionPlatformId(std::uint32_t versionInfoSize) override;
    void SetLastError(std::uint32_t error) override;
    std::uint32_t GetLastError() override;
    lpt::THandle CreateFileA(const char* fileName, std::uint32_t desiredAccess, std::uint32_t shareMode,
                             std::uint32_t creationDisposition, std::uint32_t flagsAndAttributes) override;
    bool DeviceIoControl(lpt::THandle device, std::uint32_t ioControlCode, void* inBuffer, std::uint32_t inBufferSize,
                         void* outBuffer, std::uint32_t outBufferSize, std::uint32_t* bytesReturned) override;
    bool CloseHandle(lpt::THandle handle) override;
    std::uint8_t PortIn(std::uint16_t address) override;
    void PortOut(std::uint16_t address, std::uint8_t value) override;
    lpt::TModule LoadSystemLibrary(const char* fileName) override;
    void* GetProcAddress(lpt::TModule module, const char* procName) override;
    bool FreeLibrary(lpt::TModule module) override;
    std::string ExecutablePath() override;

    static TFakePlatform* Current;

private:
    std::uint32_t FLastError = 0;
    std::size_t FOpenCount = 0;
};
