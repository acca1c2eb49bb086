/*
 * A service library planted beside the program under test, named as the
 * system's ADVAPI32.DLL. Its only purpose is to give itself away: loading it
 * leaves a marker file beside it, and every service-control entry it offers
 * fails. A program that loads the system's library from the system
 * directory never sees it.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#define PLANTED_MARKER_NAME "PLANTED-ADVAPI32-LOADED"

static void LeaveMarker(HINSTANCE self) {
    char path[MAX_PATH + sizeof PLANTED_MARKER_NAME];
    DWORD length = GetModuleFileNameA(self, path, MAX_PATH);
    HANDLE marker;

    if (length == 0 || length >= MAX_PATH) return;
    while (length > 0 && path[length - 1] != '\\') --length;
    lstrcpyA(path + length, PLANTED_MARKER_NAME);
    marker = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
}

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) LeaveMarker(self);
    return TRUE;
}

static void* Refuse(void) {
    SetLastError(ERROR_ACCESS_DENIED);
    return NULL;
}

void* WINAPI PlantedOpenSCManagerA(const char* machine, const char* database, DWORD access) {
    (void)machine, (void)database, (void)access;
    return Refuse();
}

BOOL WINAPI PlantedCloseServiceHandle(void* handle) {
    (void)handle;
    return Refuse() != NULL;
}

void* WINAPI PlantedCreateServiceA(void* scm, const char* name, const char* display, DWORD access, DWORD type,
                                   DWORD start, DWORD errorControl, const char* path, const char* group, DWORD* tag,
                                   const char* dependencies, const char* account, const char* password) {
    (void)scm, (void)name, (void)display, (void)access, (void)type, (void)start, (void)errorControl, (void)path,
        (void)group, (void)tag, (void)dependencies, (void)account, (void)password;
    return Refuse();
}

BOOL WINAPI PlantedStartServiceA(void* service, DWORD count, const char** args) {
    (void)service, (void)count, (void)args;
    return Refuse() != NULL;
}

void* WINAPI PlantedOpenServiceA(void* scm, const char* name, DWORD access) {
    (void)scm, (void)name, (void)access;
    return Refuse();
}

BOOL WINAPI PlantedDeleteService(void* service) {
    (void)service;
    return Refuse() != NULL;
}
