// The process's figures on Windows (and under Wine, which answers the same
// calls from its own accounts of the process).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

#include "benchfigures.h"

namespace {

// A FILETIME span, counted in 100 ns, in seconds.
double Seconds(const FILETIME& span) {
    return double((quint64(span.dwHighDateTime) << 32) | span.dwLowDateTime) * 1e-7;
}

}  // namespace

// User and kernel time of all the process's threads.
double CpuSeconds() {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    return Seconds(kernel) + Seconds(user);
}

// The working set: the process's pages that are in memory now, as VmRSS is
// on Linux.
long ResidentKb() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) return 0;
    return static_cast<long>(counters.WorkingSetSize / 1024);
}

// Windows keeps no load average; a figure made up from the processor queue
// would not read as Linux's does.
std::optional<QString> LoadAverage() { return std::nullopt; }
