// The command-line options that set the main window's tracking up at start,
// so that a start command names the tick and mode its lesson needs:
//   --tick MS              the tracking tick in ms, within the window's limits
//                          (trackingtick.h)
//   --mode cont|pulse      continuous ("Непр.", the window's own) or
//                          single-pulse ("Имп.") tracking
#pragma once

#include <QString>
#include <QStringList>

#include "trackingtick.h"

class QCommandLineParser;
class TForm1;

struct TTrackingStart {
    int TickMs = TRACKING_TICK_DEFAULT_MS;
    bool SinglePulse = false;
};

// Adds the options; returns their names.
QStringList AddTrackingOptions(QCommandLineParser& parser);

// The start settings from the parsed options, the window's own for those not
// given. On a wrong value: the window's own, and `error` names the option
// and what it takes; otherwise `error` is left empty.
TTrackingStart TrackingStartFromOptions(const QCommandLineParser& parser, QString* error);

// Sets the window's tick period and mode as the user would.
void ApplyTrackingStart(TForm1& form, const TTrackingStart& start);
