/*
 * One pass over the held connections counts those from the new address and finds the non-playing
 * one with the lowest serial. The per-address limit is checked before the total, so an address
 * over its share is refused even when there is room. With 64 held and all playing, a newcomer is
 * refused.
 */
#include "phonepad/pad_admission.h"

namespace veltrano::phonepad {

Admission Admit(const std::vector<HeldConnection>& held, uint32_t address, AdmissionLimits limits) {
    size_t fromAddress = 0;
    const HeldConnection* oldestWaiting = nullptr;
    for (const HeldConnection& connection : held) {
        if (connection.Address == address) ++fromAddress;
        if (!connection.Playing && (oldestWaiting == nullptr || connection.Serial < oldestWaiting->Serial))
            oldestWaiting = &connection;
    }
    if (fromAddress >= limits.PerAddress) return {};
    if (held.size() < limits.Total) return {true, std::nullopt};
    if (oldestWaiting == nullptr) return {};
    return {true, oldestWaiting->Serial};
}

} // namespace veltrano::phonepad
