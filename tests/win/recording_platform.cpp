#include "recording_platform.h"

#include "../support/hex.h"

#include <windows.h>

namespace {

TRecordingPlatform* GRecorder = nullptr;

lpt::TOpenSCManagerA GOpenSCManager = nullptr;
lpt::TCloseServiceHandle GCloseServiceHandle = nullptr;
lpt::TCreateServiceA GCreateService = nullptr;
lpt::TStartServiceA GStartService = nullptr;
lpt::TOpenServiceA GOpenService = nullptr;
lpt::TDeleteService GDeleteService = nullptr;

// Keeps a null argument distinguishable from an empty one in the trace, and avoids building a
// std::string from null.
std::string Text(const char* text) { return text == nullptr ? "(null)" : text; }

using test_text::Hex;

lpt::TScHandle LPT_WINAPI TraceOpenSCManager(const char* machineName, const char* databaseName,
                                             std::uint32_t desiredAccess) {
    lpt::TScHandle result = GOpenSCManager(machineName, databaseName, desiredAccess);
    GRecorder->TraceOutcome("OpenSCManagerA " + Text(machineName) + " " + Text(databaseName) + " " + Hex(desiredAccess),
                            result != nullptr);
    return result;
}

std::int32_t LPT_WINAPI TraceCloseServiceHandle(lpt::TScHandle handle) {
    const std::int32_t result = GCloseServiceHandle(handle);
    GRecorder->TraceOutcome("CloseServiceHandle", result != 0);
    return result;
}

// Fields are separated by "|" rather than spaces, since a display name or a path may itself
// contain spaces. For the tag only its presence is written, as it is a place for a result and not
// an input value.
lpt::TScHandle LPT_WINAPI TraceCreateService(lpt::TScHandle scManager, const char* serviceName, const char* displayName,
                                             std::uint32_t desiredAccess, std::uint32_t serviceType,
                                             std::uint32_t startType, std::uint32_t errorControl,
                                             const char* binaryPathName, const char* loadOrderGroup,
                                             std::uint32_t* tagId, const char* dependencies,
                                             const char* serviceStartName, const char* password) {
    lpt::TScHandle result =
        GCreateService(scManager, serviceName, displayName, desiredAccess, serviceType, startType, errorControl,
                       binaryPathName, loadOrderGroup, tagId, dependencies, serviceStartName, password);
    GRecorder->TraceOutcome("CreateServiceA " + Text(serviceName) + "|" + Text(displayName) + "|" + Hex(desiredAccess) +
                                "|" + std::to_string(serviceType) + "|" + std::to_string(startType) + "|" +
                                std::to_string(errorControl) + "|" + Text(binaryPathName) + "|" + Text(loadOrderGroup) +
                                "|" + (tagId == nullptr ? "(null)" : "tag") + "|" + Text(dependencies) + "|" +
                                Text(serviceStartName) + "|" + Text(password),
                            result != nullptr);
    return result;
}

std::int32_t LPT_WINAPI TraceStartService(lpt::TScHandle service, std::uint32_t numServiceArgs,
                                          const char** serviceArgVectors) {
    // Tells an argument array whose first entry is null from everything else: zero arguments with
    // such an array trace as "StartServiceA 0 [nil]", while a null array or a filled one gives
    // "[?]". The null test must come first, before the array is read.
    const bool argsEmpty = serviceArgVectors != nullptr && *serviceArgVectors == nullptr;
    const std::int32_t result = GStartService(service, numServiceArgs, serviceArgVectors);
    GRecorder->TraceOutcome("StartServiceA " + std::to_string(numServiceArgs) + (argsEmpty ? " [nil]" : " [?]"),
                            result != 0);
    return result;
}

lpt::TScHandle LPT_WINAPI TraceOpenService(lpt::TScHandle scManager, const char* serviceName,
                                           std::uint32_t desiredAccess) {
    lpt::TScHandle result = GOpenService(scManager, serviceName, desiredAccess);
    GRecorder->TraceOutcome("OpenServiceA " + Text(serviceName) + " " + Hex(desiredAccess), result != nullptr);
    return result;
}

std::int32_t LPT_WINAPI TraceDeleteService(lpt::TScHandle service) {
    const std::int32_t result = GDeleteService(service);
    GRecorder->TraceOutcome("DeleteService", result != 0);
    return result;
}

// Swaps the real entry point for its tracing stand-in, remembering the real
// one for the stand-in to call.
template <typename TEntry>
void* Intercept(void* real, TEntry& slot, TEntry standIn) {
    if (real == nullptr) {
        return nullptr;
    }
    slot = reinterpret_cast<TEntry>(real);
    return reinterpret_cast<void*>(standIn);
}

}  // namespace

TRecordingPlatform::TRecordingPlatform(lpt::TLptPlatform& inner, std::FILE* trace) : FInner(inner), FTrace(trace) {
    GRecorder = this;
}

TRecordingPlatform::~TRecordingPlatform() { GRecorder = nullptr; }

// Writing to the stream can change the last error, which the traced code may read right after its
// call, so the value is saved and put back. Flushing each line keeps the trace complete up to that
// point if the process dies.
void TRecordingPlatform::Trace(const std::string& line) {
    const std::uint32_t error = FInner.GetLastError();
    std::fprintf(FTrace, "%s\n", line.c_str());
    std::fflush(FTrace);
    FInner.SetLastError(error);
}

// The error number is added only on failure, where it has a meaning: error 5 from a refused
// deletion reads "DeleteService -> failed 5".
void TRecordingPlatform::TraceOutcome(const std::string& what, bool ok) {
    const std::uint32_t error = FInner.GetLastError();
    Trace(what + (ok ? " -> ok" : " -> failed " + std::to_string(error)));
}

std::uint32_t TRecordingPlatform::GetVersionPlatformId(std::uint32_t versionInfoSize) {
    const std::uint32_t id = FInner.GetVersionPlatformId(versionInfoSize);
    Trace("GetVersionPlatformId " + std::to_string(versionInfoSize) + " -> " + std::to_string(id));
    return id;
}

// Neither last-error call is traced; they would only add noise between the calls that matter.
void TRecordingPlatform::SetLastError(std::uint32_t error) { FInner.SetLastError(error); }

std::uint32_t TRecordingPlatform::GetLastError() { return FInner.GetLastError(); }

lpt::THandle TRecordingPlatform::CreateFileA(const char* fileName, std::uint32_t desiredAccess, std::uint32_t shareMode,
                                             std::uint32_t creationDisposition, std::uint32_t flagsAndAttributes) {
    const lpt::THandle handle =
        FInner.CreateFileA(fileName, desiredAccess, shareMode, creationDisposition, flagsAndAttributes);
    TraceOutcome("CreateFileA " + Text(fileName) + " " + Hex(desiredAccess) + " " + std::to_string(shareMode) + " " +
                     std::to_string(creationDisposition) + " " + Hex(flagsAndAttributes),
                 handle != lpt::INVALID_HANDLE);
    return handle;
}

// Forwarded without a line, so the trace shows a device being opened and closed but not the
// transfers in between.
bool TRecordingPlatform::DeviceIoControl(lpt::THandle device, std::uint32_t ioControlCode, void* inBuffer,
                                         std::uint32_t inBufferSize, void* outBuffer, std::uint32_t outBufferSize,
                                         std::uint32_t* bytesReturned) {
    return FInner.DeviceIoControl(device, ioControlCode, inBuffer, inBufferSize, outBuffer, outBufferSize,
                                  bytesReturned);
}

bool TRecordingPlatform::CloseHandle(lpt::THandle handle) {
    const bool ok = FInner.CloseHandle(handle);
    TraceOutcome("CloseHandle", ok);
    return ok;
}

std::uint8_t TRecordingPlatform::PortIn(std::uint16_t address) {
    // Never forwarded: a port instruction in a test would touch the real
    // machine. Its appearance in the trace is the failure.
    Trace("PortIn " + Hex(address));
    return 0xFF;
}

void TRecordingPlatform::PortOut(std::uint16_t address, std::uint8_t value) {
    Trace("PortOut " + Hex(address) + " " + Hex(value));
}

// On success the line shows the path of the file actually loaded, not just the name asked for,
// which reveals whether a library came from the system directory or from beside the program.
lpt::TModule TRecordingPlatform::LoadSystemLibrary(const char* fileName) {
    const lpt::TModule module = FInner.LoadSystemLibrary(fileName);
    if (module == 0) {
        TraceOutcome("LoadSystemLibrary " + Text(fileName), false);
        return module;
    }
    // Zero-filled, with its last byte withheld from the call, so the path is terminated even when
    // cut short and empty if the call fails.
    char path[MAX_PATH * 4] = {};
    ::GetModuleFileNameA(reinterpret_cast<HMODULE>(module), path, sizeof path - 1);
    Trace("LoadSystemLibrary " + Text(fileName) + " -> " + path);
    return module;
}

// The line tells whether the real entry exists, before any swap. Only the six service-control
// names are intercepted; any other entry is returned as it is, so calls through it leave no trace.
void* TRecordingPlatform::GetProcAddress(lpt::TModule module, const char* procName) {
    void* real = FInner.GetProcAddress(module, procName);
    Trace("GetProcAddress " + Text(procName) + (real != nullptr ? " -> found" : " -> missing"));
    const std::string name = Text(procName);
    if (name == "OpenSCManagerA") return Intercept(real, GOpenSCManager, &TraceOpenSCManager);
    if (name == "CloseServiceHandle") return Intercept(real, GCloseServiceHandle, &TraceCloseServiceHandle);
    if (name == "CreateServiceA") return Intercept(real, GCreateService, &TraceCreateService);
    if (name == "StartServiceA") return Intercept(real, GStartService, &TraceStartService);
    if (name == "OpenServiceA") return Intercept(real, GOpenService, &TraceOpenService);
    if (name == "DeleteService") return Intercept(real, GDeleteService, &TraceDeleteService);
    return real;
}

// The slots are not cleared here, so after a library is freed and loaded again its entries must be
// looked up anew before use.
bool TRecordingPlatform::FreeLibrary(lpt::TModule module) {
    const bool ok = FInner.FreeLibrary(module);
    TraceOutcome("FreeLibrary", ok);
    return ok;
}

std::string TRecordingPlatform::ExecutablePath() {
    std::string path = FInner.ExecutablePath();
    Trace("ExecutablePath -> " + path);
    return path;
}

// Like ExplainOpenFailure below, this leaves no line, so a trace cannot show whether it was asked.
std::vector<lpt::TParallelPort> TRecordingPlatform::OtherParallelPorts() { return FInner.OtherParallelPorts(); }

lpt::TPortOpenFailure TRecordingPlatform::ExplainOpenFailure(std::uint32_t error) {
    return FInner.ExplainOpenFailure(error);
}
