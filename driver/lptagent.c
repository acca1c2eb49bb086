/*
 * ZEVIZAVE.SYS, the stand-in for the port access driver: it serves the
 * device \\.\LptAccessAgent with the same protocol as the real driver, but
 * keeps the port registers in memory, so that the Windows port layer can be
 * exercised under Wine (or on a test machine) without touching hardware.
 *
 * Protocol: IRP_MJ_DEVICE_CONTROL with IOCTL_LPT_READ or IOCTL_LPT_WRITE over
 * one METHOD_BUFFERED buffer of two-byte records (address byte, data byte).
 * The address byte names the register as on the direct path: high nibble 1
 * is the port at 0x3BC, 2 the port at 0x378, anything else the port at
 * 0x278; bits 0..2 the offset from the base. A read fills each record's data
 * byte; a write stores it. Records are served in order.
 *
 * The in-memory machine: the ports at 0x378 and 0x278 are fitted, with a
 * data latch that reads back, status lines resting at 0x40 and control lines
 * at 0x0C; the port at 0x3BC is not fitted, so every one of its addresses
 * reads 0xFF (the undriven bus) and ignores writes, as do the offsets 3..7
 * of the fitted ports, which a plain parallel port does not decode.
 */
#include <ntddk.h>

#define LPT_IOCTL_READ CTL_CODE(FILE_DEVICE_UNKNOWN, 0x14, METHOD_BUFFERED, FILE_ANY_ACCESS)
#define LPT_IOCTL_WRITE CTL_CODE(FILE_DEVICE_UNKNOWN, 0x18, METHOD_BUFFERED, FILE_ANY_ACCESS)
_Static_assert(LPT_IOCTL_READ == 0x220050, "the read code is fixed by the port layer");
_Static_assert(LPT_IOCTL_WRITE == 0x220060, "the write code is fixed by the port layer");

#define LPT_RECORD_SIZE 2
#define LPT_PORT_COUNT 3
#define LPT_UNDRIVEN_BUS 0xFF
#define LPT_STATUS_AT_REST 0x40  /* bit 6 set, bit 7 clear: both sensor lines read high, at rest */
#define LPT_CONTROL_AT_REST 0x0C /* initialise released, select-in asserted */

enum LPT_REGISTER { LPT_REG_DATA = 0, LPT_REG_STATUS = 1, LPT_REG_CONTROL = 2 };

typedef struct LPT_PORT {
    BOOLEAN Fitted;
    UCHAR Data;
    UCHAR Status;
    UCHAR Control;
} LPT_PORT;

/* Indexed as the high nibble selects: 0 = 0x3BC, 1 = 0x378, 2 = 0x278. */
typedef struct LPT_DEVICE_EXTENSION {
    KSPIN_LOCK Lock;
    LPT_PORT Ports[LPT_PORT_COUNT];
} LPT_DEVICE_EXTENSION;

static WCHAR LptDeviceNameText[] = L"\\Device\\LptAccessAgent";
static WCHAR LptLinkNameText[] = L"\\DosDevices\\LptAccessAgent";
static UNICODE_STRING LptDeviceName = {sizeof(LptDeviceNameText) - sizeof(WCHAR), sizeof(LptDeviceNameText),
                                       LptDeviceNameText};
static UNICODE_STRING LptLinkName = {sizeof(LptLinkNameText) - sizeof(WCHAR), sizeof(LptLinkNameText), LptLinkNameText};

/* The kernel calls these through its own convention (stdcall on 32-bit x86,
 * where the callee removes the arguments): each is declared through the
 * kernel's function type and defined NTAPI, or a 32-bit driver host would
 * fail on the first call. */
DRIVER_INITIALIZE DriverEntry;
static DRIVER_UNLOAD LptUnload;
static DRIVER_DISPATCH LptOpenClose;
static DRIVER_DISPATCH LptDeviceControl;

static LPT_PORT* LptDecodePort(LPT_DEVICE_EXTENSION* ext, UCHAR address) {
    switch (address >> 4) {
        case 1:
            return &ext->Ports[0];
        case 2:
            return &ext->Ports[1];
        default:
            return &ext->Ports[2];
    }
}

static UCHAR LptReadRegister(LPT_DEVICE_EXTENSION* ext, UCHAR address) {
    const LPT_PORT* port = LptDecodePort(ext, address);
    if (!port->Fitted) return LPT_UNDRIVEN_BUS;
    switch (address & 7) {
        case LPT_REG_DATA:
            return port->Data;
        case LPT_REG_STATUS:
            return port->Status;
        case LPT_REG_CONTROL:
            return port->Control;
        default:
            return LPT_UNDRIVEN_BUS;
    }
}

static void LptWriteRegister(LPT_DEVICE_EXTENSION* ext, UCHAR address, UCHAR value) {
    LPT_PORT* port = LptDecodePort(ext, address);
    if (!port->Fitted) return;
    /* The status register is driven by the outside world, not by writes. */
    switch (address & 7) {
        case LPT_REG_DATA:
            port->Data = value;
            break;
        case LPT_REG_CONTROL:
            port->Control = value;
            break;
        default:
            break;
    }
}

static NTSTATUS LptComplete(PIRP irp, NTSTATUS status, ULONG_PTR information) {
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

static NTSTATUS NTAPI LptOpenClose(PDEVICE_OBJECT device, PIRP irp) {
    UNREFERENCED_PARAMETER(device);
    return LptComplete(irp, STATUS_SUCCESS, 0);
}

static NTSTATUS NTAPI LptDeviceControl(PDEVICE_OBJECT device, PIRP irp) {
    LPT_DEVICE_EXTENSION* ext = device->DeviceExtension;
    PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
    const ULONG code = stack->Parameters.DeviceIoControl.IoControlCode;
    const ULONG length = stack->Parameters.DeviceIoControl.InputBufferLength;
    UCHAR* records = irp->AssociatedIrp.SystemBuffer;
    KIRQL irql;
    ULONG i;

    if (code != LPT_IOCTL_READ && code != LPT_IOCTL_WRITE) return LptComplete(irp, STATUS_INVALID_DEVICE_REQUEST, 0);
    /* Every record comes back in the same buffer, so the output side must
     * hold all of them; a partial record is a malformed request. */
    if (length == 0 || length % LPT_RECORD_SIZE != 0 || stack->Parameters.DeviceIoControl.OutputBufferLength < length ||
        records == NULL)
        return LptComplete(irp, STATUS_INVALID_PARAMETER, 0);

    /* Records of one request are applied as one batch, in order, even when
     * several handles talk to the device at once. */
    KeAcquireSpinLock(&ext->Lock, &irql);
    for (i = 0; i < length; i += LPT_RECORD_SIZE) {
        if (code == LPT_IOCTL_READ)
            records[i + 1] = LptReadRegister(ext, records[i]);
        else
            LptWriteRegister(ext, records[i], records[i + 1]);
    }
    KeReleaseSpinLock(&ext->Lock, irql);
    return LptComplete(irp, STATUS_SUCCESS, length);
}

static void NTAPI LptUnload(PDRIVER_OBJECT driver) {
    IoDeleteSymbolicLink(&LptLinkName);
    if (driver->DeviceObject != NULL) IoDeleteDevice(driver->DeviceObject);
}

NTSTATUS NTAPI DriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath) {
    PDEVICE_OBJECT device;
    LPT_DEVICE_EXTENSION* ext;
    NTSTATUS status;
    int i;

    UNREFERENCED_PARAMETER(registryPath);
    status =
        IoCreateDevice(driver, sizeof(LPT_DEVICE_EXTENSION), &LptDeviceName, FILE_DEVICE_UNKNOWN, 0, FALSE, &device);
    if (!NT_SUCCESS(status)) return status;

    ext = device->DeviceExtension;
    KeInitializeSpinLock(&ext->Lock);
    for (i = 0; i < LPT_PORT_COUNT; ++i) {
        ext->Ports[i].Fitted = i != 0;
        ext->Ports[i].Data = 0;
        ext->Ports[i].Status = LPT_STATUS_AT_REST;
        ext->Ports[i].Control = LPT_CONTROL_AT_REST;
    }

    status = IoCreateSymbolicLink(&LptLinkName, &LptDeviceName);
    if (!NT_SUCCESS(status)) {
        IoDeleteDevice(device);
        return status;
    }

    driver->MajorFunction[IRP_MJ_CREATE] = LptOpenClose;
    driver->MajorFunction[IRP_MJ_CLOSE] = LptOpenClose;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = LptDeviceControl;
    driver->DriverUnload = LptUnload;
    return STATUS_SUCCESS;
}
