#include "plant.h"

#include "lptio.h"

namespace lpt {

TLptPlant::TLptPlant(TLptSimulator& simulator, std::uint16_t base, std::uint8_t target)
    : FSimulator(simulator), FBase(base), FTarget(target) {
    FSimulator.OnDataWrite([this](std::uint16_t portBase, std::uint8_t value) {
        if (portBase == FBase) {
            Update(value);
        }
    });
    Update(FSimulator.Peek(static_cast<std::uint16_t>(FBase + LPT_DATA)));
}

TLptPlant::~TLptPlant() { FSimulator.OnDataWrite(nullptr); }

void TLptPlant::SetTarget(std::uint8_t target) {
    FTarget = target;
    Update(FSimulator.Peek(static_cast<std::uint16_t>(FBase + LPT_DATA)));
}

void TLptPlant::Update(std::uint8_t code) { FSimulator.SetStatus(FBase, StatusFor(code, FTarget)); }

}  // namespace lpt
