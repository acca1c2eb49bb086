/*
 * Forwards each platform call to one of two backends and decides which one serves the device.
 * CreateFileA makes that choice: it records the owner of each opened handle in FOwners, which
 * DeviceIoControl and CloseHandle look up, and points FLastOpener at the backend whose error and
 * explanation callers then get. LoadSystemLibrary must have been called before a failed open may
 * move on to the second backend.
 */
#include "fallbackplatform.h"

namespace lpt {

// FLastOpener starts at the first backend, so GetLastError and ExplainOpenFailure have a valid
// target before any open.
TLptFallbackPlatform::TLptFallbackPlatform(TLptPlatform& first, TLptPlatform& second)
    : FFirst(first), FSecond(second), FLastOpener(&first) {}

std::uint32_t TLptFallbackPlatform::GetVersionPlatformId(std::uint32_t versionInfoSize) {
    return FFirst.GetVersionPlatformId(versionInfoSize);
}

void TLptFallbackPlatform::SetLastError(std::uint32_t error) {
    FFirst.SetLastError(error);
    FSecond.SetLastError(error);
}

std::uint32_t TLptFallbackPlatform::GetLastError() { return FLastOpener->GetLastError(); }

THandle TLptFallbackPlatform::CreateFileA(const char* fileName, std::uint32_t desiredAccess, std::uint32_t shareMode,
                                          std::uint32_t creationDisposition, std::uint32_t flagsAndAttributes) {
    FLastOpener = &FFirst;
    // Drops the name left by an earlier attempt, which ExplainOpenFailure would otherwise attach
    // to this one.
    FMissingLibrary.clear();
    THandle handle = FFirst.CreateFileA(fileName, desiredAccess, shareMode, creationDisposition, flagsAndAttributes);
    if (handle != INVALID_HANDLE) {
        FOwners[handle] = &FFirst;
        return handle;
    }
    // Before the registration the driver may merely not be running yet.
    if (!FRegistrationBegun) {
        return handle;
    }
    // Saved now because the backends may share one last-error value, which the second open would
    // overwrite.
    const std::uint32_t firstError = FFirst.GetLastError();
    FSecond.SetLastError(0);
    handle = FSecond.CreateFileA(fileName, desiredAccess, shareMode, creationDisposition, flagsAndAttributes);
    if (handle != INVALID_HANDLE) {
        FOwners[handle] = &FSecond;
        FLastOpener = &FSecond;
        return handle;
    }
    const TPortOpenFailure secondFailure = FSecond.ExplainOpenFailure(FSecond.GetLastError());
    if (secondFailure.Kind == TPortFailureKind::PortLibraryMissing) {
        FMissingLibrary = secondFailure.Library;
        // FLastOpener still points at the first backend here. If its open failed with 2 and the
        // second's library is missing, GetLastError answers 2 again.
        FFirst.SetLastError(firstError);
    } else {
        FLastOpener = &FSecond;
    }
    return handle;
}

bool TLptFallbackPlatform::DeviceIoControl(THandle device, std::uint32_t ioControlCode, void* inBuffer,
                                           std::uint32_t inBufferSize, void* outBuffer, std::uint32_t outBufferSize,
                                           std::uint32_t* bytesReturned) {
    const auto owner = FOwners.find(device);
    TLptPlatform& platform = owner == FOwners.end() ? FFirst : *owner->second;
    return platform.DeviceIoControl(device, ioControlCode, inBuffer, inBufferSize, outBuffer, outBufferSize,
                                    bytesReturned);
}

bool TLptFallbackPlatform::CloseHandle(THandle handle) {
    const auto owner = FOwners.find(handle);
    if (owner == FOwners.end()) {
        return FFirst.CloseHandle(handle);
    }
    // The backend is taken out before the erase, which invalidates the iterator. The entry goes
    // even if the close fails.
    TLptPlatform& platform = *owner->second;
    FOwners.erase(owner);
    return platform.CloseHandle(handle);
}

std::uint8_t TLptFallbackPlatform::PortIn(std::uint16_t address) { return FFirst.PortIn(address); }

void TLptFallbackPlatform::PortOut(std::uint16_t address, std::uint8_t value) { FFirst.PortOut(address, value); }

TModule TLptFallbackPlatform::LoadSystemLibrary(const char* fileName) {
    // Set before the load, so a load that answers 0 still lets the next open try the second
    // backend. It is never reset.
    FRegistrationBegun = true;
    return FFirst.LoadSystemLibrary(fileName);
}

void* TLptFallbackPlatform::GetProcAddress(TModule module, const char* procName) {
    return FFirst.GetProcAddress(module, procName);
}

bool TLptFallbackPlatform::FreeLibrary(TModule module) { return FFirst.FreeLibrary(module); }

std::string TLptFallbackPlatform::ExecutablePath() { return FFirst.ExecutablePath(); }

std::vector<TParallelPort> TLptFallbackPlatform::OtherParallelPorts() { return FLastOpener->OtherParallelPorts(); }

TPortOpenFailure TLptFallbackPlatform::ExplainOpenFailure(std::uint32_t error) {
    TPortOpenFailure failure = FLastOpener->ExplainOpenFailure(error);
    // Only Library is replaced; Error and Kind remain the first backend's.
    if (FLastOpener == &FFirst && !FMissingLibrary.empty()) {
        failure.Library = FMissingLibrary;
    }
    return failure;
}

}  // namespace lpt
