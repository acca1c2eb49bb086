// Real file-system faults for the save tests: a tiny or read-only tmpfs
// mounted for one test, and device nodes, pipes and sockets made in a
// temporary folder. Where the machine does not allow them (no root, no
// mount rights, a container without mknod), the test is skipped with the
// reason printed.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <string>

#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace file_faults {

inline std::string Reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// A tmpfs of `options` ("size=64k", "size=64k,ro") on a temporary folder,
// unmounted when the object goes.
class TTmpfs {
public:
    explicit TTmpfs(const char* options) {
        if (!FDir.isValid()) {
            FProblem = "no temporary folder";
            return;
        }
        unsigned long flags = 0;
        std::string data = options;
        if (const auto ro = data.find(",ro"); ro != std::string::npos) {
            flags |= MS_RDONLY;
            data.erase(ro, 3);
        }
        if (::mount("tmpfs", QFile::encodeName(FDir.path()).constData(), "tmpfs", flags, data.c_str()) != 0) {
            FProblem = Reason("cannot mount a tmpfs here");
            return;
        }
        FMounted = true;
    }
    ~TTmpfs() {
        if (FMounted) ::umount2(QFile::encodeName(FDir.path()).constData(), MNT_DETACH);
    }
    TTmpfs(const TTmpfs&) = delete;
    TTmpfs& operator=(const TTmpfs&) = delete;

    bool Mounted() const { return FMounted; }
    // Why it is not mounted.
    const std::string& Problem() const { return FProblem; }
    QString FilePath(const QString& name) const { return FDir.filePath(name); }

private:
    QTemporaryDir FDir;
    bool FMounted = false;
    std::string FProblem;
};

// Makes a character device with /dev/null's numbers at `path`; empty, or
// why it could not.
inline std::string MakeNullDevice(const QString& path) {
    if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        return Reason("cannot make a device node");
    }
    return {};
}

inline std::string MakeFifo(const QString& path) {
    if (::mkfifo(QFile::encodeName(path).constData(), 0666) != 0) return Reason("cannot make a FIFO");
    return {};
}

// A listening Unix socket's node at `path`; the socket is closed again, the
// node stays.
inline std::string MakeSocketNode(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (name.size() >= qsizetype(sizeof(address.sun_path))) return "the socket's path is too long";
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (socket < 0) return Reason("cannot make a socket");
    const bool bound = ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    std::string problem = bound ? std::string() : Reason("cannot bind a socket");
    ::close(socket);
    return problem;
}

// The kind of what is at `path`, as stat() tells it: S_IFCHR, S_IFIFO, ...;
// 0 when nothing is there.
inline unsigned Kind(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return 0;
    return info.st_mode & S_IFMT;
}

}  // namespace file_faults
