// The Linux backend of the port layer.
//
// There is no kernel driver of our own on Linux: the device
// "\\.\LptAccessAgent" is served in-process by this agent over ppdev. Opening
// it claims, through its /dev/parportN, the port that serves each of the
// three selectors: the one the port map given at construction names, or else
// the legacy parallel port (base 0x3BC, 0x378 or 0x278) that the parport
// subsystem knows at the selector's base. Each record of a transfer then
// becomes one ppdev ioctl on the port serving the selector its address byte
// names. The last-error value carries errno values: 2 (ENOENT) when no
// selector has a port, 13 (EACCES) without the rights to /dev/parportN, 16
// (EBUSY) when another program or driver holds the port. A port that the map
// names must open: when it does not, the device does not open either, with
// that port's errno, even though other selectors' ports would.
//
// Raw port I/O needs a driver on Linux as on an NT-family system, so the
// platform-family query answers NT, unless the kernel grants this thread
// ioperm for the three port ranges: then it answers the 9x family and the
// byte instructions serve the direct path when the device does not open.
// With a port map the family query answers NT without asking: the direct
// path reaches the legacy bases only, which are not the ports the map names.
//
// There is no service manager: the driver service registration stops at its
// first step, the library load.
//
// Every call into the kernel goes through a TLinuxSys, so tests run this
// class over a faked kernel.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "linux_sys.h"
#include "lptio.h"
#include "lptplatform.h"
#include "portmap.h"

namespace lpt {

// Every parallel port the parport subsystem lists in its /proc directory
// (entries "parport" followed by decimal digits, whose base-addr file starts
// with a decimal base), with its device node, in port number order.
std::vector<TParallelPort> KnownParallelPorts(TLinuxSys& sys);

class TLinuxPlatform final : public TLptPlatform {
public:
    // Where the parport subsystem lists its ports, one directory each.
    static constexpr const char* PARPORT_PROC_DIR = "/proc/sys/dev/parport";

    // `sys` must outlive the platform. `map` names the ports that serve
    // mapped selectors (see portmap.h; ParsePortMap over
    // KnownParallelPorts() checks it); the selectors it leaves out are
    // served by the legacy ports, except by a port the map already uses.
    explicit TLinuxPlatform(TLinuxSys& sys, TPortMap map = {});
    // Releases the ports of any device still open.
    ~TLinuxPlatform() override;

    TLinuxPlatform(const TLinuxPlatform&) = delete;
    TLinuxPlatform& operator=(const TLinuxPlatform&) = delete;

    std::uint32_t GetVersionPlatformId(std::uint32_t versionInfoSize) override;
    // The value belongs to the calling thread, not to this object, as on
    // Windows: every platform object on one thread sees the same value.
    void SetLastError(std::uint32_t error) override;
    std::uint32_t GetLastError() override;
    // Only LPT_DEVICE_PATH exists; the access, sharing and disposition
    // arguments have no meaning for it: the ports are always claimed
    // exclusively, for reading and writing.
    THandle CreateFileA(const char* fileName, std::uint32_t desiredAccess, std::uint32_t shareMode,
                        std::uint32_t creationDisposition, std::uint32_t flagsAndAttributes) override;
    // The control codes IOCTL_LPT_READ and IOCTL_LPT_WRITE over a buffer of
    // whole records. Fails with EBADF for a handle that is not open, EINVAL
    // for another control code, an empty or odd input size, or a read whose
    // output buffer cannot take every record; then with the errno of the
    // first record that fails (ENODEV: port not claimed; EINVAL: a register
    // ppdev cannot reach). On a read the records before a failing one hold
    // their values. Success leaves the last-error value untouched.
    bool DeviceIoControl(THandle device, std::uint32_t ioControlCode, void* inBuffer, std::uint32_t inBufferSize,
                         void* outBuffer, std::uint32_t outBufferSize, std::uint32_t* bytesReturned) override;
    // Releases and closes every port the device claimed; EBADF for a handle
    // that is not open.
    bool CloseHandle(THandle handle) override;
    // Outside the granted ranges (or with no grant) a read answers 0xFF, as
    // an undecoded address does on the bus, and a write is dropped: the
    // instruction itself would fault.
    std::uint8_t PortIn(std::uint16_t address) override;
    void PortOut(std::uint16_t address, std::uint8_t value) override;
    TModule LoadSystemLibrary(const char* fileName) override;
    void* GetProcAddress(TModule module, const char* procName) override;
    bool FreeLibrary(TModule module) override;
    std::string ExecutablePath() override;

    // The ports the kernel knows that serve no selector now: neither named
    // by the map nor at a legacy base of an unmapped selector.
    std::vector<TParallelPort> OtherParallelPorts() override;
    // `error` is an errno: ENOENT no device (or, with other ports known, no
    // port at the legacy bases), EACCES no rights on the device, EBUSY held
    // by another program or by lp. A mapped port that did not open is named
    // with strerror's words.
    TPortOpenFailure ExplainOpenFailure(std::uint32_t error) override;
    // The device node of the mapped port that kept the last open of the
    // device from succeeding; empty when that open succeeded or failed for
    // no mapped port.
    std::string FailedMappedDevice();

private:
    // A port claimed for a selector, by the selector's legacy base.
    struct TClaimedPort {
        std::uint16_t Base;
        int Fd;
    };
    // The port chosen to serve a selector, by the selector's legacy base.
    struct TServingPort {
        std::uint16_t Base;
        TParallelPort Port;
    };

    std::vector<TServingPort> ServingPorts(const std::vector<TParallelPort>& known) const;
    int ClaimPort(const std::string& device);
    int TransferRecord(const std::vector<TClaimedPort>& ports, bool read, TLptTransfer& record);
    int ReleasePorts(const std::vector<TClaimedPort>& ports);
    bool GrantDirectIo();
    bool Fail(int error);

    TLinuxSys& FSys;
    const TPortMap FMap;
    std::mutex FLock;  // guards FDevices, FNextHandle and FFailedMappedDevice
    std::map<THandle, std::vector<TClaimedPort>> FDevices;
    THandle FNextHandle = 1;
    std::string FFailedMappedDevice;
    bool FDirectIo = false;
};

}  // namespace lpt
