// A kernel with parport and ppdev, kept in memory, for the Linux backend's
// tests: the port layer's own and the window's over that backend.
#pragma once

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hex.h"
#include "linux_sys.h"
#include "platform_linux.h"

namespace fake_kernel {

// The kernel's traces write two lower-case digits at least.
inline std::string TraceHex(unsigned value) { return test_text::Hex(value, 2, test_text::THexCase::Lower); }

// Ties each ioctl number to the name used both in the log and as the key of RequestErrors. A
// number not in the map goes by "unknown", so a test can script an error for it under that key
// too.
inline const std::map<unsigned long, std::string>& RequestNames() {
    static const std::map<unsigned long, std::string> names = {
        {PPEXCL, "PPEXCL"},   {PPCLAIM, "PPCLAIM"},     {PPRELEASE, "PPRELEASE"},   {PPRDATA, "PPRDATA"},
        {PPWDATA, "PPWDATA"}, {PPRSTATUS, "PPRSTATUS"}, {PPRCONTROL, "PPRCONTROL"}, {PPWCONTROL, "PPWCONTROL"},
    };
    return names;
}

}  // namespace fake_kernel

// A kernel with parport and ppdev, kept in memory. Every call is logged as
// one line of text; failures are scripted per device and per request.
class TFakeKernel : public lpt::TLinuxSys {
public:
    // One /dev/parportN and its port.
    struct TDevice {
        // Errors are scripted as positive errno values, such as EBUSY, and handed back negated; 0
        // means the call goes through.
        int OpenError = 0;
        int ExclError = 0;
        int ClaimError = 0;
        // An entry here wins over ExclError and ClaimError, and the failed request changes
        // nothing: with PPRELEASE failing, Claimed stays true.
        std::map<std::string, int> RequestErrors;  // by request name
        // A port whose data register does not latch reads its undriven
        // lines back, whatever was written.
        bool DataLatched = true;
        std::uint8_t Data = 0x00;
        std::uint8_t Status = 0x00;
        std::uint8_t Control = 0x0C;
        // Recorded for tests to read. PPCLAIM does not look at it, and PPRELEASE leaves it set.
        bool Exclusive = false;
        bool Claimed = false;
    };

    // Keyed by full path. Reading files, directories and the link adds no line to Calls.
    std::map<std::string, std::string> Files;
    std::map<std::string, std::vector<std::string>> Directories;
    // Adding to a std::map moves no element, so a TDevice reference from AddParport stays valid
    // while more ports are added.
    std::map<std::string, TDevice> Devices;
    std::string ExeLink = "/opt/lab/bin/Project1";
    int ExeLinkError = 0;
    std::set<unsigned long> IopermRefused;  // by range start
    std::map<std::uint16_t, std::uint8_t> IoSpace;

    std::vector<std::string> Calls;
    // Whatever is left here at the end of a test was opened and not closed.
    std::map<int, std::string> OpenFds;

    // Lists a port in /proc with the given base-addr contents and gives it
    // a device node.
    TDevice& AddParport(int number, const std::string& baseAddr) {
        // Number 0 becomes the entry "parport0", with its base-addr file and the node
        // /dev/parport0.
        return AddParportNamed("parport" + std::to_string(number), baseAddr);
    }

    // The same under any /proc entry name.
    TDevice& AddParportNamed(const std::string& name, const std::string& baseAddr) {
        // The listing keeps the order of these calls. A repeated name is listed twice but still
        // shares one device and its state.
        Directories[lpt::TLinuxPlatform::PARPORT_PROC_DIR].push_back(name);
        Files[std::string(lpt::TLinuxPlatform::PARPORT_PROC_DIR) + "/" + name + "/base-addr"] = baseAddr;
        return Devices["/dev/" + name];
    }

    // Throws std::out_of_range for a port that was not added, where operator[] would quietly make
    // a new device.
    TDevice& Device(int number) { return Devices.at("/dev/parport" + std::to_string(number)); }

    int ReadFile(const std::string& path, std::string& contents) override {
        const auto found = Files.find(path);
        if (found == Files.end()) {
            return -ENOENT;
        }
        contents = found->second;
        return 0;
    }

    int ListDirectory(const std::string& path, std::vector<std::string>& names) override {
        const auto found = Directories.find(path);
        if (found == Directories.end()) {
            return -ENOENT;
        }
        names = found->second;
        return 0;
    }

    int ReadLink(const std::string& path, std::string& target) override {
        // With ExeLinkError set, any path fails with that error; otherwise a path other than the
        // program's own link gives -ENOENT.
        if (path != "/proc/self/exe" || ExeLinkError != 0) {
            return -(ExeLinkError != 0 ? ExeLinkError : ENOENT);
        }
        target = ExeLink;
        return 0;
    }

    int Open(const std::string& path, int flags) override {
        // Logged before the lookup, so failed attempts show as well. The mask drops the other
        // flags: O_RDWR | O_CLOEXEC still logs " rw".
        Calls.push_back("open " + path + ((flags & O_ACCMODE) == O_RDWR ? " rw" : " not-rw"));
        const auto found = Devices.find(path);
        if (found == Devices.end()) {
            return -ENOENT;
        }
        if (found->second.OpenError != 0) {
            return -found->second.OpenError;
        }
        // Numbers are not reused, so a descriptor used after its Close is caught as a bad one
        // instead of reaching a later device.
        const int fd = FNextFd++;
        OpenFds[fd] = path;
        return fd;
    }

    int Close(int fd) override {
        const auto found = OpenFds.find(fd);
        if (found == OpenFds.end()) {
            Calls.push_back("close bad fd");
            return -EBADF;
        }
        Calls.push_back("close " + found->second);
        TDevice& device = Devices.at(found->second);
        // Closing gives up the claim and the exclusive mark, with or without a PPRELEASE before
        // it. Both live in the device, not the descriptor, so two descriptors on one path share
        // them.
        device.Claimed = false;
        device.Exclusive = false;
        // Erased last, because the path in this entry is needed for the log line and the device
        // lookup above.
        OpenFds.erase(found);
        return 0;
    }

    int Ioctl(int fd, unsigned long request, void* argument) override {
        const auto open = OpenFds.find(fd);
        if (open == OpenFds.end()) {
            Calls.push_back("ioctl on bad fd");
            return -EBADF;
        }
        const auto named = fake_kernel::RequestNames().find(request);
        const std::string name = named == fake_kernel::RequestNames().end() ? "unknown" : named->second;
        auto* byte = static_cast<std::uint8_t*>(argument);
        // Only writes carry their byte in the log, as in "ioctl /dev/parport0 PPWDATA 05"; a read
        // is logged before its value is fetched.
        const bool writes = request == PPWDATA || request == PPWCONTROL;
        Calls.push_back("ioctl " + open->second + " " + name +
                        (writes && byte ? " " + fake_kernel::TraceHex(*byte) : ""));

        TDevice& device = Devices.at(open->second);
        // Checked before the claim, so a scripted error shows even on a port nobody has claimed.
        if (const auto error = device.RequestErrors.find(name); error != device.RequestErrors.end()) {
            return -error->second;
        }
        if (request == PPEXCL) {
            if (device.ExclError != 0) {
                return -device.ExclError;
            }
            device.Exclusive = true;
            return 0;
        }
        if (request == PPCLAIM) {
            if (device.ClaimError != 0) {
                return -device.ClaimError;
            }
            device.Claimed = true;
            return 0;
        }
        // As in ppdev, every other request needs the claim.
        if (!device.Claimed || (request != PPRELEASE && byte == nullptr)) {
            // PPRELEASE takes no argument, so null is accepted for it alone among the requests
            // that get this far.
            return -EINVAL;
        }
        if (request == PPRELEASE) {
            device.Claimed = false;
        } else if (request == PPRDATA) {
            *byte = device.DataLatched ? device.Data : 0xFF;
        } else if (request == PPWDATA) {
            // Stored even when DataLatched is false: the test can still see what was written,
            // while PPRDATA answers 0xFF.
            device.Data = *byte;
        } else if (request == PPRSTATUS) {
            *byte = device.Status;
        } else if (request == PPRCONTROL) {
            *byte = device.Control;
        } else if (request == PPWCONTROL) {
            // ppdev keeps a copy of the four control lines only.
            device.Control = *byte & 0x0F;
        } else {
            return -EINVAL;
        }
        return 0;
    }

    int Ioperm(unsigned long from, unsigned long count, bool enable) override {
        // The start is logged in hex and the count in decimal: 0x378 and 3 give "ioperm 378 3 on".
        Calls.push_back("ioperm " + fake_kernel::TraceHex(static_cast<unsigned>(from)) + " " + std::to_string(count) +
                        (enable ? " on" : " off"));
        // Only the start of the range is compared, not its length, and switching access off
        // succeeds even for a refused start. Inb and Outb do not check for a grant.
        return enable && IopermRefused.contains(from) ? -EPERM : 0;
    }

    std::uint8_t Inb(std::uint16_t port) override {
        Calls.push_back("inb " + fake_kernel::TraceHex(port));
        const auto found = IoSpace.find(port);
        // A port neither preset nor written reads 0xFF, and find() keeps the read from adding it
        // to IoSpace.
        return found == IoSpace.end() ? 0xFF : found->second;
    }

    void Outb(std::uint16_t port, std::uint8_t value) override {
        Calls.push_back("outb " + fake_kernel::TraceHex(port) + " " + fake_kernel::TraceHex(value));
        IoSpace[port] = value;
    }

private:
    int FNextFd = 3;
};
