// The Linux system calls behind the ppdev backend, one hook per call.
//
// TLinuxPlatform reaches the kernel only through this interface, so that its
// tests can stand a faked kernel in its place. Every hook is a thin wrapper
// of one call and adds no policy of its own. Failures are returned, never
// left in errno: a hook answers a negative errno value (-ENOENT, -EACCES,
// ...) and a value of 0 or more on success.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lpt {

class TLinuxSys {
public:
    virtual ~TLinuxSys() = default;

    // The whole contents of a small text file (the /proc entries).
    virtual int ReadFile(const std::string& path, std::string& contents) = 0;

    // The names in a directory, "." and ".." left out, in no given order.
    virtual int ListDirectory(const std::string& path, std::vector<std::string>& names) = 0;

    // readlink(2): where a symbolic link points.
    virtual int ReadLink(const std::string& path, std::string& target) = 0;

    // open(2) and close(2); Open answers the new descriptor.
    virtual int Open(const std::string& path, int flags) = 0;
    virtual int Close(int fd) = 0;

    // ioctl(2) with a pointer argument; nullptr for requests that take none.
    virtual int Ioctl(int fd, unsigned long request, void* argument) = 0;

    // ioperm(2) for the calling thread. Answers -ENOSYS where the processor
    // has no I/O port space.
    virtual int Ioperm(unsigned long from, unsigned long count, bool enable) = 0;

    // The byte port instructions. Allowed only on a range that Ioperm has
    // granted to the calling thread: anything else faults.
    virtual std::uint8_t Inb(std::uint16_t port) = 0;
    virtual void Outb(std::uint16_t port, std::uint8_t value) = 0;
};

// The running kernel. One instance for the whole process.
TLinuxSys& RealLinuxSys();

}  // namespace lpt
