// The test's own hand on the service control manager: prepares the state a
// scenario starts from (the driver service absent, installed, or running)
// and inspects what a run of the program under test left behind. It always
// works on the port layer's service, under the port layer's names.
#pragma once

#include <windows.h>

#include <string>

// The first words of the reason a test gives when the service manager never
// answered: wine-session.sh recognises a session without one by them.
constexpr const char* LPT_NO_SERVICE_MANAGER = "the service manager did not answer";

class TServiceControl {
public:
    // Opens the service manager, waiting for it a while if it does not
    // answer yet.
    TServiceControl();
    ~TServiceControl();

    TServiceControl(const TServiceControl&) = delete;
    TServiceControl& operator=(const TServiceControl&) = delete;

    bool IsOpen() const { return FManager != nullptr; }
    // Why it is not open, for a failed assertion's message.
    std::string NotOpenReason() const;

    // Each returns 0 on success, otherwise the error the call left.
    DWORD Create(const std::string& driverPath);  // installs it as the port layer does
    DWORD Start();
    DWORD Stop();
    DWORD Delete();
    DWORD Open();  // whether OpenServiceA finds the entry

    // The service's current state (SERVICE_RUNNING, ...), 0 when it cannot
    // be queried.
    DWORD State();

    // The entry's driver path as the system keeps it (QueryServiceConfigW),
    // in UTF-8; empty when it cannot be queried.
    std::string BinaryPath();

    // Whether the entry exists but is marked for deletion. CreateServiceA is
    // the only call that tells: it fails with ERROR_SERVICE_MARKED_FOR_DELETE
    // for such an entry (ERROR_SERVICE_EXISTS for a live one).
    bool MarkedForDeletion();

    // Waits until the entry is gone or the timeout has passed.
    bool WaitGone(DWORD timeoutMs);
    bool WaitState(DWORD state, DWORD timeoutMs);

    // Right after a session starts, the service manager keeps its database
    // locked while it starts the automatic services, and every start fails
    // with ERROR_SERVICE_DATABASE_LOCKED. Waits until a start would be served.
    bool WaitDatabaseUnlocked(DWORD timeoutMs);

    // Stops and deletes whatever an earlier run left, and waits until the
    // entry is gone.
    bool RemoveLeftovers(DWORD timeoutMs);

private:
    SC_HANDLE FManager = nullptr;
    DWORD FOpenError = ERROR_SUCCESS;
};
