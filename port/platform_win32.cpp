// The Windows backend of the port layer: each hook is the Windows API call
// of the same name, and the direct path is the processor's own byte input
// and output instructions. Texts go to the system through its wide calls
// (see lptplatform.h): the ANSI calls would turn every letter outside the
// system's code page into "?", and a program in "C:\Учебные программы" on an
// English Windows would register a driver path that names no file.
#include "lptplatform.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <vector>

#include "widetext_win32.h"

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

// A UTF-8 argument of a service-control call in the system's wide form;
// a null pointer stays null.
class TWideArgument {
public:
    explicit TWideArgument(const char* text) {
        if (text != nullptr) {
            FText = WideFromUtf8(text);
        }
    }
    const wchar_t* Get() const { return FText ? FText->c_str() : nullptr; }

private:
    std::optional<std::wstring> FText;
};

// The wide entry points behind the UTF-8 ones handed out for the service
// library's "A" names; set when the "A" name is resolved.
std::atomic<decltype(&::OpenSCManagerW)> GOpenSCManagerW{nullptr};
std::atomic<decltype(&::CreateServiceW)> GCreateServiceW{nullptr};
std::atomic<decltype(&::StartServiceW)> GStartServiceW{nullptr};
std::atomic<decltype(&::OpenServiceW)> GOpenServiceW{nullptr};

TScHandle LPT_WINAPI Utf8OpenSCManager(const char* machineName, const char* databaseName, std::uint32_t desiredAccess) {
    return GOpenSCManagerW.load()(TWideArgument(machineName).Get(), TWideArgument(databaseName).Get(), desiredAccess);
}

TScHandle LPT_WINAPI Utf8CreateService(TScHandle scManager, const char* serviceName, const char* displayName,
                                       std::uint32_t desiredAccess, std::uint32_t serviceType, std::uint32_t startType,
                                       std::uint32_t errorControl, const char* binaryPathName,
                                       const char* loadOrderGroup, std::uint32_t* tagId, const char* dependencies,
                                       const char* serviceStartName, const char* password) {
    // The dependencies are a list of texts, each ended by a zero, the whole
    // list by a second one: converted with both zeros.
    std::wstring dependencyList;
    if (dependencies != nullptr) {
        const char* end = dependencies;
        while (*end != '\0') {
            end += std::strlen(end) + 1;
        }
        dependencyList = WideFromUtf8(std::string_view(dependencies, static_cast<std::size_t>(end - dependencies)));
        dependencyList.push_back(L'\0');
    }
    static_assert(sizeof(std::uint32_t) == sizeof(DWORD), "the tag must fit a DWORD");
    return GCreateServiceW.load()(static_cast<SC_HANDLE>(scManager), TWideArgument(serviceName).Get(),
                                  TWideArgument(displayName).Get(), desiredAccess, serviceType, startType, errorControl,
                                  TWideArgument(binaryPathName).Get(), TWideArgument(loadOrderGroup).Get(),
                                  reinterpret_cast<DWORD*>(tagId),
                                  dependencies == nullptr ? nullptr : dependencyList.c_str(),
                                  TWideArgument(serviceStartName).Get(), TWideArgument(password).Get());
}

std::int32_t LPT_WINAPI Utf8StartService(TScHandle service, std::uint32_t numServiceArgs,
                                         const char** serviceArgVectors) {
    std::vector<std::wstring> texts;
    std::vector<const wchar_t*> vectors;
    if (serviceArgVectors != nullptr) {
        for (std::uint32_t i = 0; i < numServiceArgs; ++i) {
            texts.push_back(WideFromUtf8(serviceArgVectors[i] == nullptr ? "" : serviceArgVectors[i]));
        }
        for (const std::wstring& text : texts) {
            vectors.push_back(text.c_str());
        }
        // Never an empty vector's null data: the caller gave an array.
        vectors.push_back(nullptr);
    }
    return GStartServiceW.load()(static_cast<SC_HANDLE>(service), numServiceArgs,
                                 serviceArgVectors == nullptr ? nullptr : vectors.data());
}

TScHandle LPT_WINAPI Utf8OpenService(TScHandle scManager, const char* serviceName, std::uint32_t desiredAccess) {
    return GOpenServiceW.load()(static_cast<SC_HANDLE>(scManager), TWideArgument(serviceName).Get(), desiredAccess);
}

// The service-control entry points whose texts are converted: each "A" name,
// the "W" entry behind it and the UTF-8 entry handed out instead.
template <typename TWide>
void* Utf8Entry(HMODULE module, const char* wideName, std::atomic<TWide>& wide, void* utf8) {
    const auto entry = reinterpret_cast<TWide>(reinterpret_cast<void*>(::GetProcAddress(module, wideName)));
    if (entry == nullptr) {
        return nullptr;
    }
    wide.store(entry);
    return utf8;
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
        if (fileName == nullptr) {
            ::SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE;
        }
        return FromHandle(::CreateFileW(WideFromUtf8(fileName).c_str(), desiredAccess, shareMode, nullptr,
                                        creationDisposition, flagsAndAttributes, nullptr));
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
        const std::wstring name = WideFromUtf8(fileName);
        HMODULE module = ::LoadLibraryExW(name.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        // Systems without the safe search flags (before the update that
        // brought them to Windows 7) reject the flag as an invalid
        // parameter: name the file in the system directory in full there.
        if (module == nullptr && ::GetLastError() == ERROR_INVALID_PARAMETER) {
            const std::wstring path = SystemDirectory();
            if (path.empty()) {
                return 0;
            }
            // The library's own dependencies are then looked for beside it
            // first, not in the program's folder.
            module = ::LoadLibraryExW((path + L'\\' + name).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        }
        return reinterpret_cast<TModule>(module);
    }

    void* GetProcAddress(TModule module, const char* procName) override {
        const auto handle = reinterpret_cast<HMODULE>(module);
        if (procName != nullptr) {
            const std::string_view name = procName;
            if (name == "OpenSCManagerA") {
                return Utf8Entry(handle, "OpenSCManagerW", GOpenSCManagerW,
                                 reinterpret_cast<void*>(&Utf8OpenSCManager));
            }
            if (name == "CreateServiceA") {
                return Utf8Entry(handle, "CreateServiceW", GCreateServiceW,
                                 reinterpret_cast<void*>(&Utf8CreateService));
            }
            if (name == "StartServiceA") {
                return Utf8Entry(handle, "StartServiceW", GStartServiceW, reinterpret_cast<void*>(&Utf8StartService));
            }
            if (name == "OpenServiceA") {
                return Utf8Entry(handle, "OpenServiceW", GOpenServiceW, reinterpret_cast<void*>(&Utf8OpenService));
            }
        }
        return reinterpret_cast<void*>(::GetProcAddress(handle, procName));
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

    std::string ExecutablePath() override { return Utf8FromWide(ExecutablePathWide()); }

private:
    static std::wstring SystemDirectory() {
        std::wstring path(MAX_PATH, L'\0');
        UINT length = ::GetSystemDirectoryW(path.data(), static_cast<UINT>(path.size()));
        if (length >= path.size()) {
            // The answer was the size needed, terminator included.
            path.resize(length);
            length = ::GetSystemDirectoryW(path.data(), static_cast<UINT>(path.size()));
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
