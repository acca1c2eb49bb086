// The start-up box's words for a port access that did not open. The
// backend that failed explains its own last-error value (a kind, a port
// named on the command line, the other ports it knows); these functions only
// word that explanation, in the main window's translation context.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "lptplatform.h"

// The start-up error box's text for the last-error value of the failed open.
QString LptOpenErrorText(std::uint32_t error);

// What the user can do about the failure, shown under the text: the words
// for its kind, and for NoPort each other port with the option that would
// use it.
QString LptOpenErrorHint(const lpt::TPortOpenFailure& failure);

// The whole text under the box's: a port named by --port that did not open
// (LptMappedPortText) above the hint.
QString LptOpenFailureHint(const lpt::TPortOpenFailure& failure);

// The start-up box's words for a port named by --port (its device node)
// that did not open: the node, the system's words for the last-error value
// and the value.
QString LptMappedPortText(const QString& device, const QString& reason, std::uint32_t error);

// One paragraph per port: its device node, its base address and the
// command-line option that serves the window's "$378" from it. Empty for no
// ports.
QString LptOtherPortsHint(const std::vector<lpt::TParallelPort>& ports);
