// Late-tick figures as a failed expectation prints them.
#pragma once

#include <ostream>

#include "ticklateness.h"

inline void PrintTo(const TLateTickFigures& figures, std::ostream* out) {
    *out << figures.Late << " late, longest wait " << figures.LongestWait.count() << " us";
}
