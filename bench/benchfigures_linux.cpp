// The process's figures on Linux, from the kernel's own accounts.
#include <QFile>
#include <ctime>

#include "benchfigures.h"

// Takes CPU time from the process's clock, and memory and load from /proc files opened afresh at
// each call, so no state is kept between calls.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

long ResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        // mid(6) drops "VmRSS:"; from the remaining "  5120 kB", trimming and splitting at the
        // blank leave 5120.
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

std::optional<QString> LoadAverage() {
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (!loadavg.open(QIODevice::ReadOnly)) return QStringLiteral("unknown");
    return QString::fromLatin1(loadavg.readLine().split(' ').value(0));
}
