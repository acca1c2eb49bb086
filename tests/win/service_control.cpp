/*
 * Drives one driver service, named by the port layer, through a service manager handle that the
 * constructor opens and the destructor closes. Operations on an existing entry go through
 * WithService, which opens a service handle, runs one action and closes the handle again, so that
 * none is left open to hold up a deletion. A stop or a deletion can take effect after its call has
 * returned, so the waiting methods repeat a query through PollUntil until the result appears or
 * time runs out. Check IsOpen first: the service calls use the manager handle unchecked.
 */
#include "lptio.h"

#include "service_control.h"

#include <vector>

#include "widetext_win32.h"

namespace {

constexpr DWORD LPT_POLL_MS = 100;

// A session's service manager starts with the session; a program that joins
// a session just begun may ask before it answers. It answers within a few
// seconds of a session's start or not at all.
constexpr DWORD LPT_MANAGER_WAIT_MS = 20000;

// A service whose program does not exist: starting it touches nothing, so
// it serves to ask whether the database is locked.
constexpr const char* LPT_LOCK_PROBE_NAME = "lptlockprobe";
constexpr const char* LPT_LOCK_PROBE_PATH = "C:\\lpt-lock-probe-absent.exe";

DWORD Outcome(BOOL ok) { return ok ? ERROR_SUCCESS : ::GetLastError(); }

// The predicate runs before the clock is looked at, so a timeout of 0 still gives one try. The
// wait can overrun by one poll interval plus the predicate's own time: with 250 ms and an instant
// predicate the tries fall near 0, 100, 200 and 300 ms, and the last one ends it.
template <typename TPredicate>
bool PollUntil(DWORD timeoutMs, TPredicate done) {
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (;;) {
        if (done()) {
            return true;
        }
        if (::GetTickCount64() >= deadline) {
            return false;
        }
        ::Sleep(LPT_POLL_MS);
    }
}

}  // namespace

TServiceControl::TServiceControl() {
    // The result is dropped because a timeout leaves FManager null, which IsOpen reports. The
    // error is stored at each try, since later calls may overwrite the last-error value before
    // NotOpenReason is asked.
    PollUntil(LPT_MANAGER_WAIT_MS, [this] {
        FManager = ::OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        FOpenError = FManager != nullptr ? ERROR_SUCCESS : ::GetLastError();
        return FManager != nullptr;
    });
}

std::string TServiceControl::NotOpenReason() const {
    return std::string(LPT_NO_SERVICE_MANAGER) + " (error " + std::to_string(FOpenError) + ")";
}

TServiceControl::~TServiceControl() {
    if (FManager != nullptr) {
        ::CloseServiceHandle(FManager);
    }
}

DWORD TServiceControl::Create(const std::string& driverPath) {
    SC_HANDLE service = ::CreateServiceA(
        FManager, lpt::LPT_SERVICE_NAME, lpt::LPT_SERVICE_DISPLAY_NAME, SERVICE_ALL_ACCESS, SERVICE_KERNEL_DRIVER,
        SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, driverPath.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
    if (service == nullptr) {
        return ::GetLastError();
    }
    ::CloseServiceHandle(service);
    return ERROR_SUCCESS;
}

namespace {

template <typename TAction>
DWORD WithService(SC_HANDLE manager, TAction action) {
    SC_HANDLE service = ::OpenServiceA(manager, lpt::LPT_SERVICE_NAME, SERVICE_ALL_ACCESS);
    if (service == nullptr) {
        return ::GetLastError();
    }
    // The action hands back its error as a value, read before the handle is closed, because
    // CloseServiceHandle may change the last-error value.
    const DWORD error = action(service);
    ::CloseServiceHandle(service);
    return error;
}

}  // namespace

DWORD TServiceControl::Start() {
    return WithService(FManager, [](SC_HANDLE service) { return Outcome(::StartServiceA(service, 0, nullptr)); });
}

DWORD TServiceControl::Stop() {
    // Success means that the stop request was accepted; the driver may still be unloading, which
    // WaitState can watch.
    return WithService(FManager, [](SC_HANDLE service) {
        SERVICE_STATUS status{};
        return Outcome(::ControlService(service, SERVICE_CONTROL_STOP, &status));
    });
}

DWORD TServiceControl::Delete() {
    // This marks the entry for deletion. It disappears once the service has stopped and the last
    // handle to it is closed.
    return WithService(FManager, [](SC_HANDLE service) { return Outcome(::DeleteService(service)); });
}

DWORD TServiceControl::Open() {
    return WithService(FManager, [](SC_HANDLE) { return DWORD{ERROR_SUCCESS}; });
}

DWORD TServiceControl::State() {
    DWORD state = 0;
    WithService(FManager, [&state](SC_HANDLE service) {
        SERVICE_STATUS status{};
        if (!::QueryServiceStatus(service, &status)) {
            return ::GetLastError();
        }
        state = status.dwCurrentState;
        // Spelled as a DWORD because both returns of the lambda must deduce the same type, and
        // ERROR_SUCCESS is a long.
        return DWORD{ERROR_SUCCESS};
    });
    return state;
}

std::string TServiceControl::BinaryPath() {
    std::string path;
    WithService(FManager, [&path](SC_HANDLE service) {
        // The first query passes no buffer and is expected to fail, leaving the required size in
        // needed. If that stays 0, the failure was of another kind and there is nothing to read.
        DWORD needed = 0;
        ::QueryServiceConfigW(service, nullptr, 0, &needed);
        std::vector<unsigned char> buffer(needed);
        auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
        if (needed == 0 || !::QueryServiceConfigW(service, config, needed, &needed)) {
            return ::GetLastError();
        }
        // The string lies inside buffer, so it must be converted before the lambda ends.
        path = lpt::Utf8FromWide(config->lpBinaryPathName == nullptr ? L"" : config->lpBinaryPathName);
        return DWORD{ERROR_SUCCESS};
    });
    return path;
}

bool TServiceControl::MarkedForDeletion() {
    const DWORD error = Create("C:\\lpt-marked-for-deletion-probe.sys");
    if (error == ERROR_SUCCESS) {
        // There was no entry at all: take back the one just made.
        Delete();
    }
    return error == ERROR_SERVICE_MARKED_FOR_DELETE;
}

bool TServiceControl::WaitGone(DWORD timeoutMs) {
    return PollUntil(timeoutMs, [this] { return Open() == ERROR_SERVICE_DOES_NOT_EXIST; });
}

bool TServiceControl::WaitState(DWORD state, DWORD timeoutMs) {
    return PollUntil(timeoutMs, [this, state] { return State() == state; });
}

bool TServiceControl::WaitDatabaseUnlocked(DWORD timeoutMs) {
    SC_HANDLE probe = ::CreateServiceA(FManager, LPT_LOCK_PROBE_NAME, LPT_LOCK_PROBE_NAME, SERVICE_ALL_ACCESS,
                                       SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE,
                                       LPT_LOCK_PROBE_PATH, nullptr, nullptr, nullptr, nullptr, nullptr);
    // A run that was cut short may have left the probe entry behind; creation then fails and the
    // existing entry is used.
    if (probe == nullptr) {
        probe = ::OpenServiceA(FManager, LPT_LOCK_PROBE_NAME, SERVICE_ALL_ACCESS);
    }
    if (probe == nullptr) {
        return false;
    }
    // A start that fails for another reason, such as the absent program, counts as unlocked.
    const bool unlocked = PollUntil(timeoutMs, [probe] {
        return ::StartServiceA(probe, 0, nullptr) || ::GetLastError() != ERROR_SERVICE_DATABASE_LOCKED;
    });
    ::DeleteService(probe);
    ::CloseServiceHandle(probe);
    return unlocked;
}

bool TServiceControl::RemoveLeftovers(DWORD timeoutMs) {
    if (Open() == ERROR_SERVICE_DOES_NOT_EXIST) {
        return true;
    }
    // Both results are ignored, since an already stopped service refuses the stop and what counts
    // is that the entry goes. The stop comes first because a running service keeps its deleted
    // entry alive.
    Stop();
    Delete();
    return WaitGone(timeoutMs);
}
