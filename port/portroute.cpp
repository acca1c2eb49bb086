/*
 * Settles route and map together: the name picks the route, then the parsed mappings may change or
 * refuse it. On failure the map stays empty but the route may already be set, so Error has to be
 * read first.
 */
#include "portroute.h"

#include <algorithm>
#include <iterator>

#include "lptregisters.h"

namespace lpt {

TPortRouteChoice ParsePortRoute(const std::string& route, const std::vector<std::string>& mappings) {
    TPortRouteChoice choice;
    const std::string name = route.empty() ? LPT_PORT_ROUTE_NAMES[0] : route;
    const auto known = std::find(std::begin(LPT_PORT_ROUTE_NAMES), std::end(LPT_PORT_ROUTE_NAMES), name);
    if (known == std::end(LPT_PORT_ROUTE_NAMES)) {
        choice.Error = "unknown port access \"" + route + "\"; it is auto, driver or inpout";
        return choice;
    }
    choice.Route = static_cast<TPortRoute>(known - std::begin(LPT_PORT_ROUTE_NAMES));
    TPortMapResult map = ParseBasePortMap(mappings);
    if (!map.Error.empty()) {
        choice.Error = map.Error;
        return choice;
    }
    // Must precede the emptiness test: "378=0x378" then leaves no entry and is accepted with
    // "driver".
    std::erase_if(map.Map, [](const auto& entry) { return entry.first == entry.second.Base; });
    if (!map.Map.empty()) {
        if (choice.Route == TPortRoute::Driver) {
            // The entry with the lowest selector, not the first one typed: "378=0xd010" before
            // "278=0xe000" reports 0xE000.
            const TParallelPort& port = map.Map.begin()->second;
            choice.Error =
                "the driver ZEVIZAVE.SYS reaches the ports at 0x03BC, 0x0378 and 0x0278 only, "
                "each under its own selector; the port at " +
                BaseAddressText(port.Base) + " needs the port library (--io inpout)";
            return choice;
        }
        choice.Route = TPortRoute::Library;
    }
    choice.Map = std::move(map.Map);
    return choice;
}

}  // namespace lpt
