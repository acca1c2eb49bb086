// A TLptPlatform that forwards every call to the real Windows backend and
// writes one line per operating-system call that matters to the scenario
// tests (the device open and close, the library and service-control calls,
// and any direct port instruction) to a stream, with the outcome and the
// last-error value. Transfers are not traced: their results are printed by
// the scenario itself.
//
// The service-control entry points are handed out as tracing stand-ins that
// call the real ones, so the connection's calls through its function
// pointers are seen too. Only one instance may exist at a time.
#pragma once

#include <cstdio>

#include "lptplatform.h"

class TRecordingPlatform final : public lpt::TLptPlatform {
public:
    TRecordingPlatform(lpt::TLptPlatform& inner, std::FILE* trace);
    ~TRecordingPlatform() override;

    TRecordingPlatform(const TRecordingPlatform&) = delete;
    TRecordingPlatform& operator=(const TRecordingPlatform&) = delete;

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
    // Not traced: asked of the inner backend.
    std::vector<lpt::TParallelPort> OtherParallelPorts() override;
    lpt::TPortOpenFailure ExplainOpenFailure(std::uint32_t error) override;

    // Writes one trace line ("<what> -> ok" or "<what> -> failed <error>")
    // without disturbing the thread's last-error value.
    void TraceOutcome(const std::string& what, bool ok);
    void Trace(const std::string& line);

private:
    lpt::TLptPlatform& FInner;
    std::FILE* FTrace;
};
