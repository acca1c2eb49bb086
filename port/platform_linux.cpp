#include "platform_linux.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>

namespace lpt {

namespace {

thread_local std::uint32_t tLastError = 0;

// What an address outside every granted range reads: nothing drives the bus.
constexpr std::uint8_t UNDRIVEN_BUS = 0xFF;

struct TIoRange {
    std::uint16_t Base;
    std::uint16_t Span;
};

// The I/O ranges asked of ioperm, one per legacy port. The ports at 0x378
// and 0x278 get their whole eight-register span (offsets 3..7 are the
// EPP registers of later ports). The port at 0x3BC gets four: it sat on
// the monochrome display adapter and never had EPP registers, and
// 0x3C0 onwards belongs to the VGA's attribute controller, which a stray
// address byte must not be able to reach.
constexpr std::array<TIoRange, 3> DIRECT_IO_RANGES = {{
    {LPT_BASE_3BC, 4},
    {LPT_BASE_378, 8},
    {LPT_BASE_278, 8},
}};

bool InDirectIoRange(std::uint16_t address) {
    return std::any_of(DIRECT_IO_RANGES.begin(), DIRECT_IO_RANGES.end(), [address](const TIoRange& range) {
        return address >= range.Base && address < range.Base + range.Span;
    });
}

constexpr std::string_view PARPORT_PREFIX = "parport";
constexpr std::string_view DEVICE_DIR = "/dev/";

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The port number of a /proc/sys/dev/parport entry named "parport" and
// decimal digits; the directory also holds "default", which is no port. A
// sign or any other character makes the name no port's, so that "parport-8"
// is not read as port -8.
std::optional<int> ParportNumber(std::string_view name) {
    if (!name.starts_with(PARPORT_PREFIX) || name.size() == PARPORT_PREFIX.size()) {
        return std::nullopt;
    }
    const char* first = name.data() + PARPORT_PREFIX.size();
    const char* last = name.data() + name.size();
    if (!std::all_of(first, last, IsDecimalDigit)) {
        return std::nullopt;
    }
    int number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    return number;
}

// The first value of a base-addr file. The kernel writes the base and the
// ECP base as decimals, tab-separated ("888\t1912\n"); a file that does not
// start with such a number is not trusted at all.
std::optional<unsigned long> FirstBaseAddress(std::string_view text) {
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) {
        return std::nullopt;
    }
    if (end != text.data() + text.size() && *end != '\t' && *end != ' ' && *end != '\n') {
        return std::nullopt;
    }
    return value;
}

// The ppdev request for one register access, or nothing when ppdev has no
// way to make it.
//   - Data (base + 0): PPRDATA reads the data register itself. Only a port
//     that latches its data lines reads back what was written; the probe
//     relies on that, on this path as on the direct one.
//   - Status (base + 1): PPRSTATUS hands over the raw register, whose bit 7
//     is the inverse of the Busy line on the connector; it is passed on
//     unchanged so that both paths agree. The register is read only and
//     ppdev offers no write to it.
//   - Control (base + 2): PPWCONTROL writes the four control lines only.
//     Of the upper bits, the interrupt enable (bit 4) is never written, and
//     the direction bit (bit 5) turns the data lines to input but a later
//     write without it does not turn them back, unlike the register itself.
//     PPRCONTROL answers the driver's copy of the last value written, masked
//     to the four lines, not the register.
//   - Offsets 3..7 (EPP registers): ppdev gives no raw access to them.
std::optional<unsigned long> PpdevRequest(unsigned offset, bool read) {
    switch (offset) {
        case LPT_DATA:
            return read ? PPRDATA : PPWDATA;
        case LPT_STATE:
            return read ? std::optional<unsigned long>(PPRSTATUS) : std::nullopt;
        case LPT_CONTROL:
            return read ? PPRCONTROL : PPWCONTROL;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::vector<TParallelPort> KnownParallelPorts(TLinuxSys& sys) {
    std::vector<TParallelPort> ports;
    std::vector<std::string> names;
    if (sys.ListDirectory(TLinuxPlatform::PARPORT_PROC_DIR, names) < 0) {
        return ports;
    }
    for (const std::string& name : names) {
        const std::optional<int> number = ParportNumber(name);
        if (!number) {
            continue;
        }
        std::string contents;
        if (sys.ReadFile(std::string(TLinuxPlatform::PARPORT_PROC_DIR) + "/" + name + "/base-addr", contents) < 0) {
            continue;
        }
        const std::optional<unsigned long> base = FirstBaseAddress(contents);
        if (base && *base <= std::numeric_limits<std::uint16_t>::max()) {
            ports.push_back({*number, std::string(DEVICE_DIR) + name, static_cast<std::uint16_t>(*base)});
        }
    }
    std::sort(ports.begin(), ports.end(),
              [](const TParallelPort& a, const TParallelPort& b) { return a.Number < b.Number; });
    return ports;
}

TLinuxPlatform::TLinuxPlatform(TLinuxSys& sys, TPortMap map) : FSys(sys), FMap(std::move(map)) {}

TLinuxPlatform::~TLinuxPlatform() {
    for (const auto& [handle, ports] : FDevices) {
        ReleasePorts(ports);
    }
}

bool TLinuxPlatform::Fail(int error) {
    SetLastError(static_cast<std::uint32_t>(error));
    return false;
}

void TLinuxPlatform::SetLastError(std::uint32_t error) { tLastError = error; }

std::uint32_t TLinuxPlatform::GetLastError() { return tLastError; }

std::uint32_t TLinuxPlatform::GetVersionPlatformId(std::uint32_t) {
    FDirectIo = FMap.empty() && GrantDirectIo();
    return FDirectIo ? LPT_VER_PLATFORM_WIN32_WINDOWS : LPT_VER_PLATFORM_WIN32_NT;
}

// The grant belongs to the calling thread (and to threads it starts later):
// the direct path works on the thread that asked, which is the one that
// constructs and uses the connection.
bool TLinuxPlatform::GrantDirectIo() {
    std::size_t granted = 0;
    while (granted < DIRECT_IO_RANGES.size() &&
           FSys.Ioperm(DIRECT_IO_RANGES[granted].Base, DIRECT_IO_RANGES[granted].Span, true) >= 0) {
        ++granted;
    }
    if (granted == DIRECT_IO_RANGES.size()) {
        return true;
    }
    // Half a grant would let the direct path reach some ports and fault on
    // the others: give back what was granted.
    while (granted > 0) {
        --granted;
        FSys.Ioperm(DIRECT_IO_RANGES[granted].Base, DIRECT_IO_RANGES[granted].Span, false);
    }
    return false;
}

// A mapped selector is served by the port the map names, an unmapped one by
// the port at its legacy base, unless the map already uses that port: one
// port never serves two selectors. In port number order.
std::vector<TLinuxPlatform::TServingPort> TLinuxPlatform::ServingPorts(const std::vector<TParallelPort>& known) const {
    std::vector<TServingPort> serving;
    const auto mapped = [this](const TParallelPort& port) {
        return std::any_of(FMap.begin(), FMap.end(),
                           [&port](const auto& entry) { return entry.second.Device == port.Device; });
    };
    for (const TLptLegacyPort& legacy : LPT_LEGACY_PORTS) {
        if (const auto named = FMap.find(legacy.Base); named != FMap.end()) {
            serving.push_back({legacy.Base, named->second});
            continue;
        }
        const auto atBase = std::find_if(known.begin(), known.end(), [&](const TParallelPort& port) {
            return port.Base == legacy.Base && !mapped(port);
        });
        if (atBase != known.end()) {
            serving.push_back({legacy.Base, *atBase});
        }
    }
    std::sort(serving.begin(), serving.end(),
              [](const TServingPort& a, const TServingPort& b) { return a.Port.Number < b.Port.Number; });
    return serving;
}

std::string TLinuxPlatform::FailedMappedDevice() {
    std::lock_guard lock(FLock);
    return FFailedMappedDevice;
}

TPortOpenFailure TLinuxPlatform::ExplainOpenFailure(std::uint32_t error) {
    TPortOpenFailure failure{error, TPortFailureKind::Unknown, FailedMappedDevice(), {}, OtherParallelPorts()};
    switch (error) {
        case ENOENT:
            // The kernel knows the port named on the command line (the map
            // was checked against its list), but not its node: ppdev is not
            // loaded, or the node was never made.
            if (!failure.MappedDevice.empty()) {
                failure.Kind = TPortFailureKind::NodeMissing;
                break;
            }
            // Plug-in cards sit away from the legacy bases, where the
            // program looks by itself.
            failure.Kind = failure.OtherPorts.empty() ? TPortFailureKind::NoDevice : TPortFailureKind::NoPort;
            break;
        case ENOTTY:
            failure.Kind = TPortFailureKind::NotAPort;
            break;
        case EACCES:
            failure.Kind = TPortFailureKind::NoRights;
            break;
        case EBUSY:
            failure.Kind = TPortFailureKind::Busy;
            break;
        default:
            break;
    }
    if (!failure.MappedDevice.empty()) failure.MappedReason = std::strerror(static_cast<int>(error));
    return failure;
}

std::vector<TParallelPort> TLinuxPlatform::OtherParallelPorts() {
    const std::vector<TParallelPort> known = KnownParallelPorts(FSys);
    const std::vector<TServingPort> serving = ServingPorts(known);
    std::vector<TParallelPort> unserved;
    std::copy_if(known.begin(), known.end(), std::back_inserter(unserved), [&serving](const TParallelPort& port) {
        return std::none_of(serving.begin(), serving.end(),
                            [&port](const TServingPort& used) { return used.Port.Device == port.Device; });
    });
    return unserved;
}

// Answers the descriptor of the claimed port, or a negative errno value.
int TLinuxPlatform::ClaimPort(const std::string& device) {
    const int fd = FSys.Open(device, O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return fd;
    }
    // PPEXCL must come before the first claim: ppdev registers with the
    // parport subsystem at that claim, and only then can the registration
    // be exclusive. An exclusive claim also never blocks waiting for
    // another user of the port.
    int result = FSys.Ioctl(fd, PPEXCL, nullptr);
    if (result >= 0) {
        result = FSys.Ioctl(fd, PPCLAIM, nullptr);
        // ppdev reports a refused exclusive registration (another ppdev
        // user, or a driver such as lp, is registered on the port) as
        // ENXIO: that is a busy port.
        if (result == -ENXIO) {
            result = -EBUSY;
        }
    }
    if (result < 0) {
        FSys.Close(fd);
        return result;
    }
    return fd;
}

THandle TLinuxPlatform::CreateFileA(const char* fileName, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
    if (fileName == nullptr || std::strcmp(fileName, LPT_DEVICE_PATH) != 0) {
        Fail(ENOENT);
        return INVALID_HANDLE;
    }
    // With no port for any selector there is nothing to open, as with no
    // device node at all.
    int error = ENOENT;
    std::vector<TClaimedPort> claimed;
    for (const TServingPort& serving : ServingPorts(KnownParallelPorts(FSys))) {
        const int result = ClaimPort(serving.Port.Device);
        if (result >= 0) {
            claimed.push_back({serving.Base, result});
            continue;
        }
        error = -result;
        // A port the user named on the command line is the one wanted: the
        // device does not open without it, rather than leaving its selector
        // silently unserved, as a missing legacy port is.
        if (FMap.contains(serving.Base)) {
            ReleasePorts(claimed);
            std::lock_guard lock(FLock);
            FFailedMappedDevice = serving.Port.Device;
            Fail(error);
            return INVALID_HANDLE;
        }
    }
    std::lock_guard lock(FLock);
    FFailedMappedDevice.clear();
    if (claimed.empty()) {
        Fail(error);
        return INVALID_HANDLE;
    }
    const THandle handle = FNextHandle++;
    FDevices.emplace(handle, std::move(claimed));
    return handle;
}

// Answers 0 or the errno value of the failure.
int TLinuxPlatform::TransferRecord(const std::vector<TClaimedPort>& ports, bool read, TLptTransfer& record) {
    const unsigned offset = record.Address & 7u;
    const std::uint16_t base = static_cast<std::uint16_t>(LptIoAddress(record.Address) - offset);
    const auto port =
        std::find_if(ports.begin(), ports.end(), [base](const TClaimedPort& claimed) { return claimed.Base == base; });
    if (port == ports.end()) {
        return ENODEV;
    }
    const std::optional<unsigned long> request = PpdevRequest(offset, read);
    if (!request) {
        return EINVAL;
    }
    unsigned char value = record.Data;
    const int result = FSys.Ioctl(port->Fd, *request, &value);
    if (result < 0) {
        return -result;
    }
    if (read) {
        record.Data = value;
    }
    return 0;
}

bool TLinuxPlatform::DeviceIoControl(THandle device, std::uint32_t ioControlCode, void* inBuffer,
                                     std::uint32_t inBufferSize, void* outBuffer, std::uint32_t outBufferSize,
                                     std::uint32_t* bytesReturned) {
    if (bytesReturned != nullptr) {
        *bytesReturned = 0;
    }
    std::lock_guard lock(FLock);
    const auto found = FDevices.find(device);
    if (found == FDevices.end()) {
        return Fail(EBADF);
    }
    const bool read = ioControlCode == IOCTL_LPT_READ;
    if (!read && ioControlCode != IOCTL_LPT_WRITE) {
        return Fail(EINVAL);
    }
    if (inBuffer == nullptr || inBufferSize == 0 || inBufferSize % sizeof(TLptTransfer) != 0) {
        return Fail(EINVAL);
    }
    if (read && (outBuffer == nullptr || outBufferSize < inBufferSize)) {
        return Fail(EINVAL);
    }
    // The records are taken in before any is answered, as a buffered
    // request does, so the output buffer may be the input buffer or another.
    std::vector<TLptTransfer> records(inBufferSize / sizeof(TLptTransfer));
    std::memcpy(records.data(), inBuffer, inBufferSize);
    int error = 0;
    for (TLptTransfer& record : records) {
        error = TransferRecord(found->second, read, record);
        if (error != 0) {
            break;
        }
    }
    if (read) {
        std::memcpy(outBuffer, records.data(), inBufferSize);
    }
    if (error != 0) {
        return Fail(error);
    }
    if (bytesReturned != nullptr && read) {
        *bytesReturned = inBufferSize;
    }
    return true;
}

// Answers 0 or the errno value of the first failure; every port is released
// and closed either way.
int TLinuxPlatform::ReleasePorts(const std::vector<TClaimedPort>& ports) {
    int error = 0;
    for (const TClaimedPort& port : ports) {
        const int released = FSys.Ioctl(port.Fd, PPRELEASE, nullptr);
        const int closed = FSys.Close(port.Fd);
        if (error == 0) {
            error = released < 0 ? -released : closed < 0 ? -closed : 0;
        }
    }
    return error;
}

bool TLinuxPlatform::CloseHandle(THandle handle) {
    std::vector<TClaimedPort> ports;
    {
        std::lock_guard lock(FLock);
        const auto found = FDevices.find(handle);
        if (found == FDevices.end()) {
            return Fail(EBADF);
        }
        ports = std::move(found->second);
        FDevices.erase(found);
    }
    const int error = ReleasePorts(ports);
    if (error != 0) {
        return Fail(error);
    }
    return true;
}

std::uint8_t TLinuxPlatform::PortIn(std::uint16_t address) {
    return FDirectIo && InDirectIoRange(address) ? FSys.Inb(address) : UNDRIVEN_BUS;
}

void TLinuxPlatform::PortOut(std::uint16_t address, std::uint8_t value) {
    if (FDirectIo && InDirectIoRange(address)) {
        FSys.Outb(address, value);
    }
}

TModule TLinuxPlatform::LoadSystemLibrary(const char*) {
    Fail(ENOSYS);
    return 0;
}

void* TLinuxPlatform::GetProcAddress(TModule, const char*) {
    Fail(EBADF);
    return nullptr;
}

bool TLinuxPlatform::FreeLibrary(TModule) { return Fail(EBADF); }

std::string TLinuxPlatform::ExecutablePath() {
    std::string path;
    return FSys.ReadLink("/proc/self/exe", path) < 0 ? std::string() : path;
}

TLptPlatform& NativePlatform() {
    static TLinuxPlatform platform(RealLinuxSys());
    return platform;
}

}  // namespace lpt
