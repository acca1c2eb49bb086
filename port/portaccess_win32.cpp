#include "portaccess_win32.h"

#include <memory>

#include "fallbackplatform.h"
#include "platform_portlibrary_win32.h"

namespace lpt {

TLptPlatform& WindowsPortAccess(const TPortRouteChoice& choice) {
    // Live to the end of the process, past the window whose connection
    // closes its device on them when it goes.
    static std::unique_ptr<TPortLibraryPlatform> library;
    static std::unique_ptr<TLptFallbackPlatform> fallback;
    switch (choice.Route) {
        case TPortRoute::Driver:
            return NativePlatform();
        case TPortRoute::Library:
            library = std::make_unique<TPortLibraryPlatform>(choice.Map);
            return *library;
        case TPortRoute::Auto:
            break;
    }
    library = std::make_unique<TPortLibraryPlatform>(choice.Map);
    fallback = std::make_unique<TLptFallbackPlatform>(NativePlatform(), *library);
    return *fallback;
}

}  // namespace lpt
