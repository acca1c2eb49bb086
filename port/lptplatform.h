// The seam between the port connection and the operating system.
//
// TLptPortConnection holds every decision of the port layer; it reaches the
// machine only through the primitive calls below, each one the counterpart of
// a single Windows API call (or of one processor instruction on the direct
// path). A backend implements them for one kind of system:
//   - Windows:   the real calls (platform_win32.cpp);
//   - Linux:     the device served in-process over ppdev (platform_linux.cpp);
//   - simulated: ports kept in memory (simulator.h);
//   - tests:     a recording fake that checks the exact sequence of calls.
//
// Every hook is called on the thread that uses the connection. The per-thread
// last-error value is part of the contract: the connection sets it to 0 before
// an open or a transfer and judges the outcome by reading it back afterwards.
//
// Every text that crosses the seam (file, device, library and service names
// and paths, also those handed to the service-control entry points) is
// UTF-8, whatever the system's code page: the Windows backend passes them on
// through the system's wide calls, so that a folder named in any language
// reaches the system intact.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#if defined(_WIN32) && !defined(_WIN64)
#define LPT_WINAPI __stdcall
#else
#define LPT_WINAPI
#endif

namespace lpt {

// A device handle. INVALID_HANDLE (all bits set) stands for "not open",
// exactly as INVALID_HANDLE_VALUE does on Windows.
using THandle = std::intptr_t;
inline constexpr THandle INVALID_HANDLE = -1;

// A loaded library; 0 when nothing is loaded.
using TModule = std::intptr_t;

// Service control manager handles; nullptr is failure.
using TScHandle = void*;

// The six service-control entry points, resolved at run time from the
// service library. Their argument lists are those of the Windows API
// (DWORD as std::uint32_t, BOOL as std::int32_t).
using TOpenSCManagerA = TScHandle(LPT_WINAPI*)(const char* machineName, const char* databaseName,
                                               std::uint32_t desiredAccess);
using TCloseServiceHandle = std::int32_t(LPT_WINAPI*)(TScHandle handle);
using TCreateServiceA = TScHandle(LPT_WINAPI*)(TScHandle scManager, const char* serviceName, const char* displayName,
                                               std::uint32_t desiredAccess, std::uint32_t serviceType,
                                               std::uint32_t startType, std::uint32_t errorControl,
                                               const char* binaryPathName, const char* loadOrderGroup,
                                               std::uint32_t* tagId, const char* dependencies,
                                               const char* serviceStartName, const char* password);
using TStartServiceA = std::int32_t(LPT_WINAPI*)(TScHandle service, std::uint32_t numServiceArgs,
                                                 const char** serviceArgVectors);
using TOpenServiceA = TScHandle(LPT_WINAPI*)(TScHandle scManager, const char* serviceName, std::uint32_t desiredAccess);
using TDeleteService = std::int32_t(LPT_WINAPI*)(TScHandle service);

// Values of the platform-family query.
inline constexpr std::uint32_t LPT_VER_PLATFORM_WIN32_WINDOWS = 1;  // 9x family: direct port I/O allowed
inline constexpr std::uint32_t LPT_VER_PLATFORM_WIN32_NT = 2;       // NT family: port I/O only through a driver

// A parallel port that the system knows: its number, its device node and
// its base I/O address.
struct TParallelPort {
    int Number;
    std::string Device;
    std::uint16_t Base;
    bool operator==(const TParallelPort&) const = default;
};

// A base address as the mapping texts and the hints show it: "0xD010".
std::string BaseAddressText(std::uint16_t base);

// Why the device did not open, as the backend that failed to open it reads
// its own last-error value. The window words the kind; it never interprets
// the value itself.
enum class TPortFailureKind {
    Unknown,          // a value the backend has no advice for
    NoDevice,         // no parallel port device at all (Linux: no /dev/parport*)
    NoPort,           // no port at the legacy bases, though the system knows others
    NoRights,         // the device is there, the user may not open it
    Busy,             // another program or driver holds the port
    DriverMissing,    // the driver file is not beside the program (Windows)
    NoAdministrator,  // installing the driver needs administrator rights (Windows)
    // The port library route (Windows): the library beside the program...
    PortLibraryMissing,       // ...is not there (or cannot be loaded)
    PortLibraryIncomplete,    // ...lacks one of the functions the program calls
    PortLibraryDriverClosed,  // ...loaded, but says its own kernel driver is not open
    NodeMissing,              // the device node of a port named on the command line does not exist
    NotAPort,                 // the device node is not a parallel port (Linux: ppdev's requests refused with ENOTTY)
};

// A failed device open, explained by its backend.
struct TPortOpenFailure {
    std::uint32_t Error = 0;  // the last-error value, shown as it is
    TPortFailureKind Kind = TPortFailureKind::Unknown;
    // The device node of a port named on the command line whose failure kept
    // the device from opening, and the system's words for Error; empty when
    // the open failed for another reason.
    std::string MappedDevice{};
    std::string MappedReason{};
    // The ports the system knows that serve none of the three selectors.
    std::vector<TParallelPort> OtherPorts{};
    // The file name of the port library the failure concerns, or that could
    // serve instead of a driver that did not open; empty where there is none.
    std::string Library{};
};

class TLptPlatform {
public:
    virtual ~TLptPlatform() = default;

    // GetVersionExA with an OSVERSIONINFOA whose size field is
    // `versionInfoSize`; returns its dwPlatformId. Called once, first thing in
    // construction. The connection compares the answer with
    // LPT_VER_PLATFORM_WIN32_NT.
    virtual std::uint32_t GetVersionPlatformId(std::uint32_t versionInfoSize) = 0;

    // The calling thread's last-error value (SetLastError / GetLastError).
    virtual void SetLastError(std::uint32_t error) = 0;
    virtual std::uint32_t GetLastError() = 0;

    // CreateFileA (the file name in UTF-8) with no security attributes and no
    // template file. Returns
    // INVALID_HANDLE on failure and leaves the reason in the last-error value.
    // Called once in construction, and once more on an NT-family system
    // after the driver service registration.
    virtual THandle CreateFileA(const char* fileName, std::uint32_t desiredAccess, std::uint32_t shareMode,
                                std::uint32_t creationDisposition, std::uint32_t flagsAndAttributes) = 0;

    // DeviceIoControl with no overlapped structure. The result is what the
    // call returned; the connection does not look at it (nor at
    // *bytesReturned) and judges the transfer by the last-error value alone.
    virtual bool DeviceIoControl(THandle device, std::uint32_t ioControlCode, void* inBuffer,
                                 std::uint32_t inBufferSize, void* outBuffer, std::uint32_t outBufferSize,
                                 std::uint32_t* bytesReturned) = 0;

    // CloseHandle; called once in destruction for a handle that opened.
    virtual bool CloseHandle(THandle handle) = 0;

    // The processor's byte input and output instructions (in al,dx / out
    // dx,al). Called only on the direct path: a 9x-family system on which the
    // device did not open.
    virtual std::uint8_t PortIn(std::uint16_t address) = 0;
    virtual void PortOut(std::uint16_t address, std::uint8_t value) = 0;

    // Loads a library of the operating system from the system directory only,
    // never through the default search order, where a file of the same name
    // planted in the current or the program's folder would win (LoadLibraryExA
    // with LOAD_LIBRARY_SEARCH_SYSTEM32 on Windows). GetProcAddress and
    // FreeLibrary as on Windows. Used only by the driver service
    // registration on an NT-family system. A backend without a service
    // manager answers 0 here, which ends the registration at its first step.
    // The service-control entry points handed out take UTF-8 texts (see
    // above), though their names end in "A".
    virtual TModule LoadSystemLibrary(const char* fileName) = 0;
    virtual void* GetProcAddress(TModule module, const char* procName) = 0;
    virtual bool FreeLibrary(TModule module) = 0;

    // Full path of the running executable, as the system reports it, in
    // UTF-8.
    virtual std::string ExecutablePath() = 0;

    // Optional hooks, for the window's start-up box; the connection never
    // calls them.
    //
    // The parallel ports this backend knows but serves under none of the
    // three selectors, in port number order, read afresh at every call.
    // Default: none, as for the Windows driver and the simulator, which serve
    // the legacy bases only.
    virtual std::vector<TParallelPort> OtherParallelPorts() { return {}; }
    // Why the last open of the device failed, its last-error value being
    // `error`. Default: a kind without advice, and the other ports.
    virtual TPortOpenFailure ExplainOpenFailure(std::uint32_t error) {
        return {error, TPortFailureKind::Unknown, {}, {}, OtherParallelPorts()};
    }
};

// The backend of the system this program was built for: the Windows calls
// on Windows, the ppdev agent on Linux. One instance for the whole process.
TLptPlatform& NativePlatform();

}  // namespace lpt
