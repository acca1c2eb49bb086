// The Windows backend over the port library that 64-bit Windows programs use
// to reach I/O ports: a DLL with a signed kernel driver inside, exporting
// byte reads and writes of any I/O port (Inp32, Out32) and whether its
// driver is open (IsInpOutDriverOpen). 64-bit Windows loads only signed
// drivers, so there this is the route to a real port.
//
// As on Linux, the device "\\.\LptAccessAgent" is served in-process: its
// open loads the library and checks its driver, and each record of a
// transfer becomes one Inp32 or Out32 at the address the record names, on
// the port that serves its selector: the one the port map names (any base,
// such as a plug-in card's 0xD010), or else the selector's legacy port.
//
// The library is loaded from the program's own folder only, never through
// the default search order, in which a file of the same name in the current
// folder or on PATH would be taken. It is not ours to ship: the user puts it
// there. The last-error value of a failed open says why:
// ERROR_MOD_NOT_FOUND (126) the file is not there, ERROR_PROC_NOT_FOUND
// (127) one of the three functions is missing, ERROR_NOT_READY (21) its
// driver is not open, or the loader's own value.
//
// There is no service to register: the registration stops at its first step.
#pragma once

#include <windows.h>

#include <mutex>
#include <set>

#include "lptplatform.h"
#include "portmap.h"

namespace lpt {

#ifdef _WIN64
inline constexpr const char* LPT_PORT_LIBRARY_FILE = "inpoutx64.dll";
#else
inline constexpr const char* LPT_PORT_LIBRARY_FILE = "inpout32.dll";
#endif

class TPortLibraryPlatform final : public TLptPlatform {
public:
    // `map` names the ports that serve mapped selectors (ParseBasePortMap).
    explicit TPortLibraryPlatform(TPortMap map = {});
    // Unloads the library.
    ~TPortLibraryPlatform() override;

    TPortLibraryPlatform(const TPortLibraryPlatform&) = delete;
    TPortLibraryPlatform& operator=(const TPortLibraryPlatform&) = delete;

    // Always the NT family: the direct path would reach the legacy bases
    // with instructions that fault on such a system.
    std::uint32_t GetVersionPlatformId(std::uint32_t versionInfoSize) override;
    void SetLastError(std::uint32_t error) override;
    std::uint32_t GetLastError() override;
    // Only LPT_DEVICE_PATH exists (else ERROR_FILE_NOT_FOUND); the other
    // arguments have no meaning for it.
    THandle CreateFileA(const char* fileName, std::uint32_t desiredAccess, std::uint32_t shareMode,
                        std::uint32_t creationDisposition, std::uint32_t flagsAndAttributes) override;
    // IOCTL_LPT_READ and IOCTL_LPT_WRITE over whole records in one buffer.
    // Fails with ERROR_INVALID_HANDLE for a handle that is not open,
    // ERROR_INVALID_PARAMETER for another code, an empty or odd size or an
    // output side shorter than the input. Success leaves the last-error
    // value untouched.
    bool DeviceIoControl(THandle device, std::uint32_t ioControlCode, void* inBuffer, std::uint32_t inBufferSize,
                         void* outBuffer, std::uint32_t outBufferSize, std::uint32_t* bytesReturned) override;
    bool CloseHandle(THandle handle) override;
    // Through the library once it is loaded; before, a read answers 0xFF
    // (the undriven bus) and a write is dropped.
    std::uint8_t PortIn(std::uint16_t address) override;
    void PortOut(std::uint16_t address, std::uint8_t value) override;
    // No service library: 0, with ERROR_NOT_SUPPORTED.
    TModule LoadSystemLibrary(const char* fileName) override;
    void* GetProcAddress(TModule module, const char* procName) override;
    bool FreeLibrary(TModule module) override;
    std::string ExecutablePath() override;

    TPortOpenFailure ExplainOpenFailure(std::uint32_t error) override;

private:
    using TInp32 = short(__stdcall*)(short address);
    using TOut32 = void(__stdcall*)(short address, short data);
    using TIsDriverOpen = BOOL(__stdcall*)();

    bool Load();
    std::uint16_t IoAddress(std::uint8_t address) const;

    const TPortMap FMap;
    std::mutex FLock;  // guards everything below
    HMODULE FModule = nullptr;
    TInp32 FInp32 = nullptr;
    TOut32 FOut32 = nullptr;
    std::set<THandle> FOpen;
    THandle FNextHandle;
};

}  // namespace lpt
