/*
 * A stand-in for the port library (inpoutx64.dll on 64-bit Windows,
 * inpout32.dll on 32-bit), built by the tests and never shipped: it keeps
 * the port registers in memory, as the stand-in driver does, and writes
 * every access to a log beside itself ("portlibrary.log"), so that a test
 * sees which file was loaded and which I/O addresses were reached.
 *
 * The in-memory machine: ports fitted at 0x378, 0x278 and 0xD010 (a plug-in
 * card), each with a data latch that reads back, status lines resting at
 * 0x40 and control lines at 0x0C; every other address reads 0xFF (the
 * undriven bus) and ignores writes.
 *
 * Built three ways: the whole library; one whose driver is not open
 * (STANDIN_DRIVER_CLOSED); one without IsInpOutDriverOpen (its export list
 * leaves it out).
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdio.h>

#define STANDIN_LOG_NAME L"portlibrary.log"
#define STANDIN_UNDRIVEN_BUS 0xFF
#define STANDIN_STATUS_AT_REST 0x40
#define STANDIN_CONTROL_AT_REST 0x0C
#define STANDIN_PORT_COUNT 3

typedef struct STANDIN_PORT {
    unsigned short Base;
    unsigned char Data;
    unsigned char Status;
    unsigned char Control;
} STANDIN_PORT;

static STANDIN_PORT StandinPorts[STANDIN_PORT_COUNT] = {
    {0x378, 0, STANDIN_STATUS_AT_REST, STANDIN_CONTROL_AT_REST},
    {0x278, 0, STANDIN_STATUS_AT_REST, STANDIN_CONTROL_AT_REST},
    {0xD010, 0, STANDIN_STATUS_AT_REST, STANDIN_CONTROL_AT_REST},
};

static WCHAR StandinLogPath[MAX_PATH + 32];

static void StandinLog(const char* line) {
    HANDLE log;
    DWORD written;
    if (StandinLogPath[0] == 0) return;
    log = CreateFileW(StandinLogPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL, NULL);
    if (log == INVALID_HANDLE_VALUE) return;
    WriteFile(log, line, lstrlenA(line), &written, NULL);
    WriteFile(log, "\n", 1, &written, NULL);
    CloseHandle(log);
}

/* The register an address names, or NULL for an undecoded address. */
static unsigned char* StandinRegister(unsigned short address, int* writable) {
    int i;
    for (i = 0; i < STANDIN_PORT_COUNT; ++i) {
        STANDIN_PORT* port = &StandinPorts[i];
        if (address == port->Base) {
            *writable = 1;
            return &port->Data;
        }
        if (address == port->Base + 1) {
            /* Driven by the outside world, not by writes. */
            *writable = 0;
            return &port->Status;
        }
        if (address == port->Base + 2) {
            *writable = 1;
            return &port->Control;
        }
    }
    return NULL;
}

short __stdcall StandinInp32(short portAddress) {
    int writable;
    const unsigned short address = (unsigned short)portAddress;
    const unsigned char* reg = StandinRegister(address, &writable);
    const unsigned value = reg != NULL ? *reg : STANDIN_UNDRIVEN_BUS;
    char line[48];
    snprintf(line, sizeof line, "in 0x%04X -> 0x%02X", address, value);
    StandinLog(line);
    return (short)value;
}

void __stdcall StandinOut32(short portAddress, short data) {
    int writable;
    const unsigned short address = (unsigned short)portAddress;
    unsigned char* reg = StandinRegister(address, &writable);
    char line[48];
    if (reg != NULL && writable) *reg = (unsigned char)data;
    snprintf(line, sizeof line, "out 0x%04X 0x%02X", address, (unsigned)(unsigned char)data);
    StandinLog(line);
}

BOOL __stdcall StandinIsInpOutDriverOpen(void) {
#ifdef STANDIN_DRIVER_CLOSED
    return FALSE;
#else
    return TRUE;
#endif
}

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        WCHAR path[MAX_PATH];
        char line[4 * MAX_PATH + 16];
        DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
        DWORD folder = length;
        if (length == 0 || length >= MAX_PATH) return TRUE;
        while (folder > 0 && path[folder - 1] != L'\\') --folder;
        lstrcpynW(StandinLogPath, path, (int)folder + 1);
        lstrcatW(StandinLogPath, STANDIN_LOG_NAME);
        lstrcpyA(line, "loaded ");
        WideCharToMultiByte(CP_UTF8, 0, path, (int)length + 1, line + 7, (int)sizeof line - 7, NULL, NULL);
        StandinLog(line);
    }
    return TRUE;
}
