/*
 * Prints the bytes that the port driver's device holds at the given address
 * bytes (hexadecimal, as the device protocol names registers: 0x20 is the
 * data latch of the port at 0x378), one per line, in hexadecimal:
 *
 *   lpt_peek 20 21
 *
 * The program tests under Wine read with it what the program under test
 * wrote through the stand-in driver. Exit status 1 when the device does not
 * open or refuses the read.
 */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#define LPT_IOCTL_READ 0x220050
#define LPT_MAX_RECORDS 16

int main(int argc, char** argv) {
    unsigned char records[2 * LPT_MAX_RECORDS];
    DWORD returned = 0;
    int count = argc - 1;
    if (count < 1 || count > LPT_MAX_RECORDS) {
        fprintf(stderr, "usage: lpt_peek ADDRESS... (1 to %d address bytes, hexadecimal)\n", LPT_MAX_RECORDS);
        return 2;
    }
    for (int i = 0; i < count; ++i) {
        records[2 * i] = (unsigned char)strtoul(argv[i + 1], NULL, 16);
        records[2 * i + 1] = 0;
    }
    HANDLE device = CreateFileA("\\\\.\\LptAccessAgent", GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (device == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "lpt_peek: the device does not open (error %lu)\n", GetLastError());
        return 1;
    }
    BOOL served = DeviceIoControl(device, LPT_IOCTL_READ, records, 2 * count, records, 2 * count, &returned, NULL);
    DWORD error = GetLastError();
    CloseHandle(device);
    if (!served) {
        fprintf(stderr, "lpt_peek: the read was refused (error %lu)\n", error);
        return 1;
    }
    for (int i = 0; i < count; ++i) printf("%02x\n", records[2 * i + 1]);
    return 0;
}
