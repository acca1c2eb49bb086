// The Windows backend of the port layer: each hook is the Windows API call
// of the same name, and the direct path is the processor's own byte input
// and output instructions.
#include "lptplatform.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

// The byte input and output instructions exist only on x86 processors and
// are written here in GCC's assembler syntax. Elsewhere the direct path is
// not built: no 9x-family system ever runs on such a machine, and the
// family query answers NT there, so the connection never takes that path.
#if (defined(__i386__) || defined(__x86_64__)) && defined(__GNUC__)
#define LPT_HAVE_PORT_INSTRUCTIONS 1
#else
#define LPT_HAVE_PORT_INSTRUCTIONS 0
#endif

namespace lpt {

namespace {

// The longest path Windows hands out through its ANSI calls with long-path
// support enabled (UNICODE_STRING's limit in characters).
constexpr DWORD LPT_MAX_LONG_PATH = 32767;

static_assert(sizeof(THandle) == sizeof(HANDLE), "a device handle must fit the seam's handle type");
static_assert(sizeof(TModule) == sizeof(HMODULE), "a module handle must fit the seam's module type");

HANDLE ToHandle(THandle handle) { return reinterpret_cast<HANDLE>(handle); }

THandle FromHandle(HANDLE handle) {
    // INVALID_HANDLE_VALUE is all bits set, as INVALID_HANDLE is.
    return reinterpret_cast<THandle>(handle);
}

// A name that carries a folder or drive would make the loader take the
// file from there, whatever the search flags say.
bool IsBareFileName(const char* fileName) {
    return fileName != nullptr && *fileName != '\0' && std::strpbrk(fileName, "\\/:") == nullptr;
}

class TWin32Platform final : public TLptPlatform {
public:
    std::uint32_t GetVersionPlatformId(std::uint32_t versionInfoSize) override {
#if LPT_HAVE_PORT_INSTRUCTIONS
        // The system writes as many bytes as the size field claims: give it
        // at least that much, and never less than the extended record.
        std::vector<unsigned char> buffer(std::max<std::size_t>(versionInfoSize, sizeof(OSVERSIONINFOEXA)));
        auto* info = reinterpret_cast<OSVERSIONINFOA*>(buffer.data());
        info->dwOSVersionInfoSize = versionInfoSize;
        ::GetVersionExA(info);
        return info->dwPlatformId;
#else
        (void)versionInfoSize;
        return LPT_VER_PLATFORM_WIN32_NT;
#endif
    }

    void SetLastError(std::uint32_t error) override { ::SetLastError(error); }

    std::uint32_t GetLastError() override { return ::GetLastError(); }

    THandle CreateFileA(const char* fileName, std::uint32_t desiredAccess, std::uint32_t shareMode,
                        std::uint32_t creationDisposition, std::uint32_t flagsAndAttributes) override {
        return FromHandle(::CreateFileA(fileName, desiredAccess, shareMode, nullptr, creationDisposition,
                                        flagsAndAttributes, nullptr));
    }

    bool DeviceIoControl(THandle device, std::uint32_t ioControlCode, void* inBuffer, std::uint32_t inBufferSize,
                         void* outBuffer, std::uint32_t outBufferSize, std::uint32_t* bytesReturned) override {
        DWORD returned = 0;
        const BOOL ok = ::DeviceIoControl(ToHandle(device), ioControlCode, inBuffer, inBufferSize, outBuffer,
                                          outBufferSize, &returned, nullptr);
        if (bytesReturned != nullptr) {
            *bytesReturned = returned;
        }
        return ok != FALSE;
    }

    bool CloseHandle(THandle handle) override { return ::CloseHandle(ToHandle(handle)) != FALSE; }

    std::uint8_t PortIn(std::uint16_t address) override {
#if LPT_HAVE_PORT_INSTRUCTIONS
        std::uint8_t value;
        asm volatile("inb %w1, %b0" : "=a"(value) : "Nd"(address));
        return value;
#else
        // An undecoded address on the ISA bus floats high.
        (void)address;
        return 0xFF;
#endif
    }

    void PortOut(std::uint16_t address, std::uint8_t value) override {
#if LPT_HAVE_PORT_INSTRUCTIONS
        asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(address));
#else
        (void)address;
        (void)value;
#endif
    }

    TModule LoadSystemLibrary(const char* fileName) override {
        if (!IsBareFileName(fileName)) {
            ::SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        HMODULE module = ::LoadLibraryExA(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        // Systems without the safe search flags (before the update that
        // brought them to Windows 7) reject the flag as an invalid
        // parameter: name the file in the system directory in full there.
        if (module == nullptr && ::GetLastError() == ERROR_INVALID_PARAMETER) {
            const std::string path = SystemDirectory();
            if (path.empty()) {
                return 0;
            }
            // The library's own dependencies are then looked for beside it
            // first, not in the program's folder.
            module = ::LoadLibraryExA((path + '\\' + fileName).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        }
        return reinterpret_cast<TModule>(module);
    }

    void* GetProcAddress(TModule module, const char* procName) override {
        return reinterpret_cast<void*>(::GetProcAddress(reinterpret_cast<HMODULE>(module), procName));
    }

    bool FreeLibrary(TModule module) override { return ::FreeLibrary(reinterpret_cast<HMODULE>(module)) != FALSE; }

    // The driver serves the three legacy bases only, and Windows offers no
    // list of other parallel ports to map: there is none to name.
    TPortOpenFailure ExplainOpenFailure(std::uint32_t error) override {
        TPortOpenFailure failure{error};
        switch (error) {
            case ERROR_FILE_NOT_FOUND:
                // The device is not there: the driver did not load, and it
                // loads from beside the program.
                failure.Kind = TPortFailureKind::DriverMissing;
                break;
            case ERROR_ACCESS_DENIED:
                failure.Kind = TPortFailureKind::NoAdministrator;
                break;
            default:
                break;
        }
        return failure;
    }

    std::string ExecutablePath() override {
        // The call truncates silently when the buffer is short (and leaves
        // the text unterminated on old systems): grow it until the whole
        // path fits with room to spare.
        std::string path(MAX_PATH, '\0');
        for (;;) {
            const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
            if (length == 0) {
                return {};
            }
            if (length < path.size()) {
                path.resize(length);
                return path;
            }
            if (path.size() > LPT_MAX_LONG_PATH) {
                return {};
            }
            path.resize(path.size() * 2);
        }
    }

private:
    static std::string SystemDirectory() {
        std::string path(MAX_PATH, '\0');
        UINT length = ::GetSystemDirectoryA(path.data(), static_cast<UINT>(path.size()));
        if (length >= path.size()) {
            // The answer was the size needed, terminator included.
            path.resize(length);
            length = ::GetSystemDirectoryA(path.data(), static_cast<UINT>(path.size()));
            if (length >= path.size()) {
                return {};
            }
        }
        path.resize(length);
        return path;
    }
};

}  // namespace

TLptPlatform& NativePlatform() {
    static TWin32Platform platform;
    return platform;
}

}  // namespace lpt
