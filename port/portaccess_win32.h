// The Windows program's port access for a route chosen on its command line.
#pragma once

#include "lptplatform.h"
#include "portroute.h"

namespace lpt {

// The backend serving `choice` (which carries no error): the driver's
// (NativePlatform()), the port library's over the choice's map, or the
// driver's with the library's behind it. Kept to the end of the process;
// a second call replaces the backend the first one made.
TLptPlatform& WindowsPortAccess(const TPortRouteChoice& choice);

}  // namespace lpt
