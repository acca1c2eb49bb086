#include "precisewakeups.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

void RequestPreciseWakeups() {
#ifdef __linux__
    // 1 ns: the least value; 0 would mean "back to the default".
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}
