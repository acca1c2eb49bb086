// How the Windows program reaches the port: through its own kernel driver,
// through the port library that 64-bit Windows programs use (a DLL with a
// signed driver inside), or the driver first and the library where the
// driver does not open. Read from the command line's texts here, without
// any system call, so that the choice is the same on every build.
#pragma once

#include <string>
#include <vector>

#include "portmap.h"

namespace lpt {

enum class TPortRoute {
    Auto,     // the driver, and the port library where the driver does not open
    Driver,   // the driver ZEVIZAVE.SYS only, at the legacy bases only
    Library,  // the port library only
};

// The route's names on the command line, in TPortRoute's order.
inline constexpr const char* LPT_PORT_ROUTE_NAMES[] = {"auto", "driver", "inpout"};

// A route with its port map, or why there is none.
struct TPortRouteChoice {
    TPortRoute Route = TPortRoute::Auto;
    TPortMap Map;
    std::string Error;  // empty exactly when Route and Map are what was asked for
};

// Reads the route's name ("" stands for "auto") and the mapping texts
// (ParseBasePortMap). A selector served from a port other than its own
// legacy one needs the library, since the driver decodes the selectors to
// the legacy bases itself: such a map turns "auto" into the library route
// and is refused with "driver". A mapping of a selector to its own base
// changes nothing and is left out of the map.
TPortRouteChoice ParsePortRoute(const std::string& route, const std::vector<std::string>& mappings);

}  // namespace lpt
