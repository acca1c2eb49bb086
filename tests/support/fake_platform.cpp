/*
 * Answers operating-system calls from values a test sets beforehand, writing a line into Calls for
 * each one before it answers. The service functions handed out by GetProcAddress carry no object,
 * so they find the log and their answers through Current, which the constructor sets and the
 * destructor clears; a fake must be alive while they run. SetLastError, CreateFileA and
 * DeviceIoControl share one last-error value, which GetLastError reads back. CreateFileA works
 * through Opens in order, so its answer depends on how many opens came before.
 */
#include "fake_platform.h"

#include "hex.h"

#include <cstdio>
#include <cstring>

// Keep one fake alive at a time: a second takes this pointer over, and its destruction leaves null
// even if the first still lives.
TFakePlatform* TFakePlatform::Current = nullptr;

namespace {

using test_text::Hex;

std::string Ptr(const void* p) { return p == nullptr ? "nil" : Hex(reinterpret_cast<std::uintptr_t>(p)); }

// The quotes keep an empty string, logged as "", apart from a null pointer, logged as nil.
std::string Str(const char* s) { return s == nullptr ? "nil" : std::string("\"") + s + "\""; }

void Log(const std::string& line) { TFakePlatform::Current->Calls.push_back(line); }

// The calling convention must match the one the caller uses, since the pointer travels as void*
// and the compiler cannot compare the two types.
lpt::TScHandle LPT_WINAPI FakeOpenSCManager(const char* machine, const char* database, std::uint32_t access) {
    Log("OpenSCManagerA(" + Str(machine) + ", " + Str(database) + ", " + Hex(access) + ")");
    return TFakePlatform::Current->ScManager;
}

std::int32_t LPT_WINAPI FakeCloseServiceHandle(lpt::TScHandle handle) {
    Log("CloseServiceHandle(" + Ptr(handle) + ")");
    return 1;
}

lpt::TScHandle LPT_WINAPI FakeCreateService(lpt::TScHandle scm, const char* name, const char* display,
                                            std::uint32_t access, std::uint32_t type, std::uint32_t start,
                                            std::uint32_t errorControl, const char* path, const char* group,
                                            std::uint32_t* tag, const char* deps, const char* account,
                                            const char* password) {
    // Every argument goes into the line, the null ones as nil, so a test can compare the whole
    // call as one string. The tag is logged as a pointer and not written to.
    Log("CreateServiceA(" + Ptr(scm) + ", " + Str(name) + ", " + Str(display) + ", " + Hex(access) + ", " +
        std::to_string(type) + ", " + std::to_string(start) + ", " + std::to_string(errorControl) + ", " + Str(path) +
        ", " + Str(group) + ", " + Ptr(tag) + ", " + Str(deps) + ", " + Str(account) + ", " + Str(password) + ")");
    return TFakePlatform::Current->CreatedService;
}

std::int32_t LPT_WINAPI FakeStartService(lpt::TScHandle service, std::uint32_t argc, const char** argv) {
    // A null argv logs nil, while an argv whose first element is null logs &nil. That element is
    // read even when argc is 0, so a non-null argv must point to at least one.
    Log("StartServiceA(" + Ptr(service) + ", " + std::to_string(argc) + ", " +
        (argv == nullptr ? "nil" : "&" + Ptr(*argv)) + ")");
    // Only the pointer is kept, so a test may follow it only while the caller's array lives.
    TFakePlatform::Current->StartArgs = argv;
    // Zero is failure for this call, and the last-error value is left alone.
    return 0;
}

lpt::TScHandle LPT_WINAPI FakeOpenService(lpt::TScHandle scm, const char* name, std::uint32_t access) {
    Log("OpenServiceA(" + Ptr(scm) + ", " + Str(name) + ", " + Hex(access) + ")");
    return TFakePlatform::Current->OpenedService;
}

std::int32_t LPT_WINAPI FakeDeleteService(lpt::TScHandle service) {
    Log("DeleteService(" + Ptr(service) + ")");
    return 1;
}

}  // namespace

TFakePlatform::TFakePlatform() { Current = this; }

TFakePlatform::~TFakePlatform() { Current = nullptr; }

std::vector<std::string> TFakePlatform::CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const auto& call : Calls) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; an empty prefix matches every call.
        if (call.rfind(prefix, 0) == 0) {
            found.push_back(call);
        }
    }
    return found;
}

std::uint32_t TFakePlatform::GetVersionPlatformId(std::uint32_t versionInfoSize) {
    Calls.push_back("GetVersionExA(" + std::to_string(versionInfoSize) + ")");
    return PlatformId;
}

void TFakePlatform::SetLastError(std::uint32_t error) {
    Calls.push_back("SetLastError(" + std::to_string(error) + ")");
    FLastError = error;
}

std::uint32_t TFakePlatform::GetLastError() {
    // Reading is logged too, which lets a test check that the error was fetched before another
    // call could replace it. The value is not cleared.
    Calls.push_back("GetLastError");
    return FLastError;
}

lpt::THandle TFakePlatform::CreateFileA(const char* fileName, std::uint32_t desiredAccess, std::uint32_t shareMode,
                                        std::uint32_t creationDisposition, std::uint32_t flagsAndAttributes) {
    Calls.push_back("CreateFileA(" + Str(fileName) + ", " + Hex(desiredAccess) + ", " + std::to_string(shareMode) +
                    ", " + std::to_string(creationDisposition) + ", " + Hex(flagsAndAttributes) + ")");
    // With two entries in Opens, the third call gets INVALID_HANDLE and error 2.
    const TOpenResult result = FOpenCount < Opens.size() ? Opens[FOpenCount] : TOpenResult{lpt::INVALID_HANDLE, 2};
    ++FOpenCount;
    // An entry with error 0 leaves the earlier value standing, so one set through SetLastError
    // survives the open.
    if (result.Error != 0) {
        FLastError = result.Error;
    }
    return result.Handle;
}

bool TFakePlatform::DeviceIoControl(lpt::THandle device, std::uint32_t ioControlCode, void* inBuffer,
                                    std::uint32_t inBufferSize, void* outBuffer, std::uint32_t outBufferSize,
                                    std::uint32_t* bytesReturned) {
    Calls.push_back("DeviceIoControl(" + Hex(static_cast<std::uintptr_t>(device)) + ", " + Hex(ioControlCode) + ", " +
                    std::to_string(inBufferSize) + ", " + std::to_string(outBufferSize) + ", " +
                    (inBuffer == outBuffer ? "same buffer" : "other buffer") + ")");
    auto* bytes = static_cast<std::uint8_t*>(inBuffer);
    // Copied before the read below fills the output, which may be the same buffer and would
    // overwrite the input.
    IoctlBuffers.emplace_back(bytes, bytes + inBufferSize);
    if (ioControlCode == 0x220050) {
        // Records are two bytes with the data in the second: an output of 6 bytes gets ReadValue
        // at 1, 3 and 5, while 0, 2 and 4 stay as they were. This happens even when IoctlResult is
        // false.
        for (std::uint32_t i = 1; i < outBufferSize; i += 2) {
            static_cast<std::uint8_t*>(outBuffer)[i] = ReadValue;
        }
    }
    if (bytesReturned != nullptr) {
        *bytesReturned = IoctlResult ? outBufferSize : 0;
    }
    // Set independently of IoctlResult, so a test that scripts a failure has to give the error as
    // well.
    if (IoctlError != 0) {
        FLastError = IoctlError;
    }
    return IoctlResult;
}

bool TFakePlatform::CloseHandle(lpt::THandle handle) {
    Calls.push_back("CloseHandle(" + Hex(static_cast<std::uintptr_t>(handle)) + ")");
    return true;
}

std::uint8_t TFakePlatform::PortIn(std::uint16_t address) {
    Calls.push_back("PortIn(" + Hex(address) + ")");
    // The same value for every address; PortOut does not change it.
    return ReadValue;
}

void TFakePlatform::PortOut(std::uint16_t address, std::uint8_t value) {
    Calls.push_back("PortOut(" + Hex(address) + ", " + Hex(value) + ")");
}

lpt::TModule TFakePlatform::LoadSystemLibrary(const char* fileName) {
    Calls.push_back("LoadSystemLibrary(" + Str(fileName) + ")");
    return Library;
}

void* TFakePlatform::GetProcAddress(lpt::TModule module, const char* procName) {
    Calls.push_back("GetProcAddress(" + Hex(static_cast<std::uintptr_t>(module)) + ", " + Str(procName) + ")");
    const std::string name = procName;
    // Looked up before the table, so a test can take away a single entry point. A name the table
    // lacks gives null as well.
    if (MissingEntries.count(name) != 0) {
        return nullptr;
    }
    // One table serves all fakes, since the functions hold no state and look up Current when
    // called.
    static const std::map<std::string, void*> entries = {
        {"OpenSCManagerA", reinterpret_cast<void*>(&FakeOpenSCManager)},
        {"CloseServiceHandle", reinterpret_cast<void*>(&FakeCloseServiceHandle)},
        {"CreateServiceA", reinterpret_cast<void*>(&FakeCreateService)},
        {"StartServiceA", reinterpret_cast<void*>(&FakeStartService)},
        {"OpenServiceA", reinterpret_cast<void*>(&FakeOpenService)},
        {"DeleteService", reinterpret_cast<void*>(&FakeDeleteService)},
    };
    const auto found = entries.find(name);
    return found == entries.end() ? nullptr : found->second;
}

bool TFakePlatform::FreeLibrary(lpt::TModule module) {
    Calls.push_back("FreeLibrary(" + Hex(static_cast<std::uintptr_t>(module)) + ")");
    return true;
}

std::string TFakePlatform::ExecutablePath() {
    Calls.push_back("ExecutablePath");
    return ExePath;
}
