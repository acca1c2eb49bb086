#include "linux_sys.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#if (defined(__i386__) || defined(__x86_64__)) && __has_include(<sys/io.h>)
#include <sys/io.h>
#define LPT_HAVE_PORT_IO 1
#else
#define LPT_HAVE_PORT_IO 0
#endif

namespace lpt {

namespace {

class TRealLinuxSys final : public TLinuxSys {
public:
    int ReadFile(const std::string& path, std::string& contents) override {
        const int fd = Open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return fd;
        }
        // /proc entries report a size of 0: read until the end instead of
        // trusting the size.
        contents.clear();
        char chunk[256];
        int result = 0;
        for (;;) {
            const ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got > 0) {
                contents.append(chunk, static_cast<std::size_t>(got));
            } else if (got == 0) {
                break;
            } else if (errno != EINTR) {
                result = -errno;
                break;
            }
        }
        ::close(fd);
        return result;
    }

    int ListDirectory(const std::string& path, std::vector<std::string>& names) override {
        DIR* dir = ::opendir(path.c_str());
        if (dir == nullptr) {
            return -errno;
        }
        names.clear();
        while (const dirent* entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
                names.emplace_back(entry->d_name);
            }
        }
        ::closedir(dir);
        return 0;
    }

    int ReadLink(const std::string& path, std::string& target) override {
        // The link's length is not known beforehand: grow the buffer until
        // the answer no longer fills it.
        std::string buffer(256, '\0');
        for (;;) {
            const ssize_t got = ::readlink(path.c_str(), buffer.data(), buffer.size());
            if (got < 0) {
                return -errno;
            }
            if (static_cast<std::size_t>(got) < buffer.size()) {
                target.assign(buffer.data(), static_cast<std::size_t>(got));
                return 0;
            }
            buffer.resize(buffer.size() * 2);
        }
    }

    int Open(const std::string& path, int flags) override {
        int fd;
        do {
            fd = ::open(path.c_str(), flags);
        } while (fd < 0 && errno == EINTR);
        return fd < 0 ? -errno : fd;
    }

    int Close(int fd) override {
        // A close interrupted by a signal has released the descriptor all
        // the same on Linux; retrying could close someone else's.
        return ::close(fd) < 0 && errno != EINTR ? -errno : 0;
    }

    int Ioctl(int fd, unsigned long request, void* argument) override {
        int result;
        do {
            result = ::ioctl(fd, request, argument);
        } while (result < 0 && errno == EINTR);
        return result < 0 ? -errno : result;
    }

#if LPT_HAVE_PORT_IO
    int Ioperm(unsigned long from, unsigned long count, bool enable) override {
        return ::ioperm(from, count, enable ? 1 : 0) < 0 ? -errno : 0;
    }

    std::uint8_t Inb(std::uint16_t port) override { return ::inb(port); }

    void Outb(std::uint16_t port, std::uint8_t value) override { ::outb(value, port); }
#else
    // No I/O port space: the grant is always refused, so the byte
    // instructions below are never reached.
    int Ioperm(unsigned long, unsigned long, bool) override { return -ENOSYS; }

    std::uint8_t Inb(std::uint16_t) override { return 0xFF; }

    void Outb(std::uint16_t, std::uint8_t) override {}
#endif
};

}  // namespace

TLinuxSys& RealLinuxSys() {
    static TRealLinuxSys sys;
    return sys;
}

}  // namespace lpt
