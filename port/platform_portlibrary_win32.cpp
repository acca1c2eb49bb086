#include "platform_portlibrary_win32.h"

#include "lptio.h"
#include "widetext_win32.h"

namespace lpt {

namespace {

constexpr const char* LPT_INP32 = "Inp32";
constexpr const char* LPT_OUT32 = "Out32";
constexpr const char* LPT_IS_DRIVER_OPEN = "IsInpOutDriverOpen";

// Device handles of this backend are odd numbers, which no kernel handle
// is (they are multiples of four): a handle that strays to another backend
// cannot name one of its devices.
constexpr THandle LPT_FIRST_HANDLE = 0x10001;
constexpr THandle LPT_HANDLE_STEP = 2;

constexpr std::uint8_t LPT_UNDRIVEN_BUS = 0xFF;

// The library's functions take and give the port's byte in a 16-bit value.
constexpr unsigned LPT_BYTE_MASK = 0xFF;

}  // namespace

TPortLibraryPlatform::TPortLibraryPlatform(TPortMap map) : FMap(std::move(map)), FNextHandle(LPT_FIRST_HANDLE) {}

TPortLibraryPlatform::~TPortLibraryPlatform() {
    if (FModule != nullptr) {
        ::FreeLibrary(FModule);
    }
}

std::uint32_t TPortLibraryPlatform::GetVersionPlatformId(std::uint32_t) { return LPT_VER_PLATFORM_WIN32_NT; }

void TPortLibraryPlatform::SetLastError(std::uint32_t error) { ::SetLastError(error); }

std::uint32_t TPortLibraryPlatform::GetLastError() { return ::GetLastError(); }

bool TPortLibraryPlatform::Load() {
    if (FModule != nullptr) {
        return true;
    }
    const std::wstring name = WideFromUtf8(LPT_PORT_LIBRARY_FILE);
    HMODULE module = ::LoadLibraryExW(name.c_str(), nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
    // Systems without the safe search flags (before the update that brought
    // them to Windows 7) reject the flag as an invalid parameter: name the
    // file in the program's folder in full there.
    if (module == nullptr && ::GetLastError() == ERROR_INVALID_PARAMETER) {
        const std::wstring program = ExecutablePathWide();
        const std::size_t cut = program.find_last_of(L"\\/");
        if (cut == std::wstring::npos) {
            ::SetLastError(ERROR_MOD_NOT_FOUND);
            return false;
        }
        module = ::LoadLibraryExW((program.substr(0, cut + 1) + name).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    if (module == nullptr) {
        return false;
    }
    const auto inp32 = reinterpret_cast<TInp32>(reinterpret_cast<void*>(::GetProcAddress(module, LPT_INP32)));
    const auto out32 = reinterpret_cast<TOut32>(reinterpret_cast<void*>(::GetProcAddress(module, LPT_OUT32)));
    const auto isDriverOpen =
        reinterpret_cast<TIsDriverOpen>(reinterpret_cast<void*>(::GetProcAddress(module, LPT_IS_DRIVER_OPEN)));
    if (inp32 == nullptr || out32 == nullptr || isDriverOpen == nullptr) {
        ::FreeLibrary(module);
        ::SetLastError(ERROR_PROC_NOT_FOUND);
        return false;
    }
    // Without its driver every Inp32 would answer 0 and every Out32 be
    // lost, without a word: no port at all is better than a silent one.
    if (!isDriverOpen()) {
        ::FreeLibrary(module);
        ::SetLastError(ERROR_NOT_READY);
        return false;
    }
    FModule = module;
    FInp32 = inp32;
    FOut32 = out32;
    return true;
}

THandle TPortLibraryPlatform::CreateFileA(const char* fileName, std::uint32_t, std::uint32_t, std::uint32_t,
                                          std::uint32_t) {
    if (fileName == nullptr || std::string_view(fileName) != LPT_DEVICE_PATH) {
        ::SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE;
    }
    std::lock_guard lock(FLock);
    if (!Load()) {
        return INVALID_HANDLE;
    }
    const THandle handle = FNextHandle;
    FNextHandle += LPT_HANDLE_STEP;
    FOpen.insert(handle);
    return handle;
}

std::uint16_t TPortLibraryPlatform::IoAddress(std::uint8_t address) const {
    const std::uint16_t legacy = LptIoAddress(address);
    const std::uint16_t offset = address & 7;
    const auto mapped = FMap.find(static_cast<std::uint16_t>(legacy - offset));
    return mapped == FMap.end() ? legacy : static_cast<std::uint16_t>(mapped->second.Base + offset);
}

bool TPortLibraryPlatform::DeviceIoControl(THandle device, std::uint32_t ioControlCode, void* inBuffer,
                                           std::uint32_t inBufferSize, void* outBuffer, std::uint32_t outBufferSize,
                                           std::uint32_t* bytesReturned) {
    std::lock_guard lock(FLock);
    if (bytesReturned != nullptr) {
        *bytesReturned = 0;
    }
    if (!FOpen.contains(device)) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    const bool read = ioControlCode == IOCTL_LPT_READ;
    if ((!read && ioControlCode != IOCTL_LPT_WRITE) || inBuffer == nullptr || inBufferSize == 0 ||
        inBufferSize % sizeof(TLptTransfer) != 0 || (read && (outBuffer == nullptr || outBufferSize < inBufferSize))) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // The library's functions may leave any last-error value behind (its
    // own driver calls set it), while the connection judges a transfer by
    // that value alone: success leaves it as the connection set it.
    const DWORD error = ::GetLastError();
    const auto* in = static_cast<const TLptTransfer*>(inBuffer);
    auto* out = static_cast<TLptTransfer*>(read ? outBuffer : inBuffer);
    const std::uint32_t count = inBufferSize / sizeof(TLptTransfer);
    for (std::uint32_t i = 0; i < count; ++i) {
        const TLptTransfer record = in[i];
        const auto address = static_cast<short>(IoAddress(record.Address));
        if (read) {
            out[i] = {record.Address,
                      static_cast<std::uint8_t>(static_cast<unsigned>(FInp32(address)) & LPT_BYTE_MASK)};
        } else {
            FOut32(address, static_cast<short>(record.Data));
        }
    }
    if (bytesReturned != nullptr) {
        *bytesReturned = inBufferSize;
    }
    ::SetLastError(error);
    return true;
}

bool TPortLibraryPlatform::CloseHandle(THandle handle) {
    std::lock_guard lock(FLock);
    if (FOpen.erase(handle) == 0) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    return true;
}

std::uint8_t TPortLibraryPlatform::PortIn(std::uint16_t address) {
    std::lock_guard lock(FLock);
    if (FInp32 == nullptr) {
        return LPT_UNDRIVEN_BUS;
    }
    return static_cast<std::uint8_t>(static_cast<unsigned>(FInp32(static_cast<short>(address))) & LPT_BYTE_MASK);
}

void TPortLibraryPlatform::PortOut(std::uint16_t address, std::uint8_t value) {
    std::lock_guard lock(FLock);
    if (FOut32 != nullptr) {
        FOut32(static_cast<short>(address), static_cast<short>(value));
    }
}

TModule TPortLibraryPlatform::LoadSystemLibrary(const char*) {
    ::SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
}

void* TPortLibraryPlatform::GetProcAddress(TModule, const char*) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

bool TPortLibraryPlatform::FreeLibrary(TModule) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return false;
}

std::string TPortLibraryPlatform::ExecutablePath() { return Utf8FromWide(ExecutablePathWide()); }

TPortOpenFailure TPortLibraryPlatform::ExplainOpenFailure(std::uint32_t error) {
    TPortOpenFailure failure{error};
    failure.Library = LPT_PORT_LIBRARY_FILE;
    switch (error) {
        case ERROR_MOD_NOT_FOUND:
            failure.Kind = TPortFailureKind::PortLibraryMissing;
            break;
        case ERROR_PROC_NOT_FOUND:
            failure.Kind = TPortFailureKind::PortLibraryIncomplete;
            break;
        case ERROR_NOT_READY:
            failure.Kind = TPortFailureKind::PortLibraryDriverClosed;
            break;
        default:
            break;
    }
    return failure;
}

}  // namespace lpt
