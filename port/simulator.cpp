/*
 * Answers the port layer's operating-system calls and port instructions from memory, with three
 * simulated ports behind them. Device requests go through DeviceIoControl, which checks handle,
 * code and buffers and then runs each record through PortIn or PortOut, so the device path and the
 * direct path meet in the same register state. PortOut records the write, updates the latch and
 * calls the data observer; PortIn and Peek read the state or ask the status source. CreateFileA
 * must succeed before DeviceIoControl is accepted, and a refused open, request or close leaves its
 * code in FLastError.
 */
#include "simulator.h"

#include <cstring>

#include "lptio.h"

namespace lpt {

namespace {

// Windows error codes that the device answers with.
constexpr std::uint32_t ERROR_FILE_NOT_FOUND = 2;
constexpr std::uint32_t ERROR_INVALID_HANDLE = 6;
constexpr std::uint32_t ERROR_INVALID_FUNCTION = 1;
constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;

// The one handle value the simulated device hands out.
constexpr THandle SIMULATED_DEVICE_HANDLE = 0x5A;

// The floating bus where no port answers.
constexpr std::uint8_t UNDRIVEN_BUS = 0xFF;

}  // namespace

TLptSimulator::TLptSimulator()
    : FPorts{{{LPT_BASE_3BC, true, true, 0x00, 0x00, CONTROL_AT_RESET, nullptr},
              {LPT_BASE_378, true, true, 0x00, 0x00, CONTROL_AT_RESET, nullptr},
              {LPT_BASE_278, true, true, 0x00, 0x00, CONTROL_AT_RESET, nullptr}}} {}

TLptSimulator::TPort* TLptSimulator::PortAt(std::uint16_t ioAddress) {
    for (auto& port : FPorts) {
        // A port owns eight addresses from its base: 0x37A and 0x37F belong to the port at 0x378,
        // 0x380 to none.
        if (ioAddress >= port.Base && ioAddress < port.Base + 8) {
            return &port;
        }
    }
    return nullptr;
}

const TLptSimulator::TPort* TLptSimulator::PortAt(std::uint16_t ioAddress) const {
    // The cast only shares the search above, which changes nothing; the caller still gets a const
    // pointer.
    return const_cast<TLptSimulator*>(this)->PortAt(ioAddress);
}

// An address outside the three ports is ignored. The registers keep their values while a port is
// absent and show them again when it returns.
void TLptSimulator::SetPortPresent(std::uint16_t base, bool present) {
    if (TPort* port = PortAt(base)) {
        port->Present = present;
    }
}

bool TLptSimulator::PortPresent(std::uint16_t base) const {
    const TPort* port = PortAt(base);
    return port != nullptr && port->Present;
}

void TLptSimulator::SetDataReadBack(std::uint16_t base, bool readable) {
    if (TPort* port = PortAt(base)) {
        port->DataReadBack = readable;
    }
}

void TLptSimulator::SetStatus(std::uint16_t base, std::uint8_t value) {
    if (TPort* port = PortAt(base)) {
        port->Status = value;
    }
}

void TLptSimulator::SetStatusSource(std::uint16_t base, std::function<std::uint8_t()> source) {
    if (TPort* port = PortAt(base)) {
        port->StatusSource = std::move(source);
    }
}

std::vector<TLptSimulator::TRegisterWrite> TLptSimulator::Writes() const {
    // Until the record is full FWriteHead is 0 and this copies everything. After 4098 writes the
    // head is 2: slots 2 to 4095 hold writes 3 to 4096, and slots 0 and 1, appended next, hold
    // writes 4097 and 4098.
    std::vector<TRegisterWrite> inOrder(FWrites.begin() + static_cast<std::ptrdiff_t>(FWriteHead), FWrites.end());
    inOrder.insert(inOrder.end(), FWrites.begin(), FWrites.begin() + static_cast<std::ptrdiff_t>(FWriteHead));
    return inOrder;
}

void TLptSimulator::ClearWrites() {
    FWrites.clear();
    // The head must go back with the clearing, or Writes would start past the end of the emptied
    // vector.
    FWriteHead = 0;
}

void TLptSimulator::OnDataWrite(std::function<void(std::uint16_t, std::uint8_t)> observer) {
    FDataObserver = std::move(observer);
}

std::uint8_t TLptSimulator::Peek(std::uint16_t ioAddress) const {
    const TPort* port = PortAt(ioAddress);
    if (port == nullptr || !port->Present) {
        return UNDRIVEN_BUS;
    }
    switch (ioAddress - port->Base) {
        case LPT_DATA:
            return port->DataReadBack ? port->Data : UNDRIVEN_BUS;
        case LPT_STATE:
            // A status source runs on each read, a Peek included, so it sees the plant as it is at
            // that moment.
            return port->StatusSource ? port->StatusSource() : port->Status;
        case LPT_CONTROL:
            return port->Control;
        default:
            return UNDRIVEN_BUS;
    }
}

std::uint8_t TLptSimulator::PortIn(std::uint16_t address) { return Peek(address); }

void TLptSimulator::PortOut(std::uint16_t address, std::uint8_t value) {
    // Counting and recording come before the presence check, so writes to absent ports and to
    // ignored registers appear in the record too.
    ++FWriteCount;
    if (FWrites.size() < WRITE_RECORD_LIMIT) {
        FWrites.push_back({address, value});
    } else {
        FWrites[FWriteHead] = {address, value};
        FWriteHead = (FWriteHead + 1) % WRITE_RECORD_LIMIT;
    }
    TPort* port = PortAt(address);
    if (port == nullptr || !port->Present) {
        return;
    }
    switch (address - port->Base) {
        case LPT_DATA:
            port->Data = value;
            // The latch already holds the new value here, so an observer that peeks at the port
            // sees it, and a status it sets is there for the next read.
            if (FDataObserver) {
                FDataObserver(port->Base, value);
            }
            break;
        case LPT_CONTROL:
            port->Control = value;
            break;
        default:
            break;
    }
}

std::uint32_t TLptSimulator::GetVersionPlatformId(std::uint32_t) { return FPlatformId; }

void TLptSimulator::SetLastError(std::uint32_t error) { FLastError = error; }

std::uint32_t TLptSimulator::GetLastError() { return FLastError; }

THandle TLptSimulator::CreateFileA(const char* fileName, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
    // The null test must stand before strcmp. The path has to match exactly, letter case included.
    if (!FDeviceAvailable || fileName == nullptr || std::strcmp(fileName, LPT_DEVICE_PATH) != 0) {
        FLastError = ERROR_FILE_NOT_FOUND;
        return INVALID_HANDLE;
    }
    // Every open gets the same handle value, so only the count tells open from closed: after two
    // opens the handle stays valid until the second close.
    ++FOpenHandles;
    return SIMULATED_DEVICE_HANDLE;
}

bool TLptSimulator::DeviceIoControl(THandle device, std::uint32_t ioControlCode, void* inBuffer,
                                    std::uint32_t inBufferSize, void* outBuffer, std::uint32_t outBufferSize,
                                    std::uint32_t* bytesReturned) {
    // Cleared before the checks, so a refused request reports no bytes.
    if (bytesReturned != nullptr) {
        *bytesReturned = 0;
    }
    if (device != SIMULATED_DEVICE_HANDLE || FOpenHandles == 0) {
        FLastError = ERROR_INVALID_HANDLE;
        return false;
    }
    if (ioControlCode != IOCTL_LPT_READ && ioControlCode != IOCTL_LPT_WRITE) {
        FLastError = ERROR_INVALID_FUNCTION;
        return false;
    }
    // METHOD_BUFFERED: the records come in through the input buffer and go
    // back through the output buffer, which must hold them all.
    if (inBuffer == nullptr || outBuffer == nullptr || inBufferSize == 0 || inBufferSize % sizeof(TLptTransfer) != 0 ||
        outBufferSize < inBufferSize) {
        FLastError = ERROR_INVALID_PARAMETER;
        return false;
    }
    // Working on a copy lets the caller pass one buffer as both input and output. Six bytes make
    // three of the two-byte records.
    std::vector<TLptTransfer> records(inBufferSize / sizeof(TLptTransfer));
    std::memcpy(records.data(), inBuffer, inBufferSize);
    for (auto& record : records) {
        const std::uint16_t address = LptIoAddress(record.Address);
        if (ioControlCode == IOCTL_LPT_READ) {
            record.Data = PortIn(address);
        } else {
            // A written record goes back unchanged; only a read replaces its Data.
            PortOut(address, record.Data);
        }
    }
    std::memcpy(outBuffer, records.data(), inBufferSize);
    if (bytesReturned != nullptr) {
        *bytesReturned = inBufferSize;
    }
    return true;
}

bool TLptSimulator::CloseHandle(THandle handle) {
    if (handle != SIMULATED_DEVICE_HANDLE || FOpenHandles == 0) {
        FLastError = ERROR_INVALID_HANDLE;
        return false;
    }
    --FOpenHandles;
    return true;
}

// The answer depends on availability at the time of this call. Opening a wrong path while the
// device is available also gives error 2, but is explained as Unknown.
TPortOpenFailure TLptSimulator::ExplainOpenFailure(std::uint32_t error) {
    const bool noDevice = error == ERROR_FILE_NOT_FOUND && !FDeviceAvailable;
    return {error, noDevice ? TPortFailureKind::NoDevice : TPortFailureKind::Unknown};
}

TModule TLptSimulator::LoadSystemLibrary(const char*) {
    FLastError = ERROR_FILE_NOT_FOUND;
    return 0;
}

void* TLptSimulator::GetProcAddress(TModule, const char*) { return nullptr; }

bool TLptSimulator::FreeLibrary(TModule) { return false; }

std::string TLptSimulator::ExecutablePath() { return {}; }

}  // namespace lpt
