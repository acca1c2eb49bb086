/*
 * Registers the tick and mode options, reads them into a TTrackingStart and hands that to the
 * window. Reading begins with the struct's defaults and replaces only what was given, and it needs
 * no window, so a wrong value is found before one is made.
 */
#include "trackingoptions.h"

#include <QCommandLineParser>

#include "unit1.h"

namespace {

const QString TICK = QStringLiteral("tick");
const QString MODE = QStringLiteral("mode");
const QString CONTINUOUS = QStringLiteral("cont");
const QString SINGLE_PULSE = QStringLiteral("pulse");

}  // namespace

QStringList AddTrackingOptions(QCommandLineParser& parser) {
    parser.addOptions({
        {TICK,
         QStringLiteral("Tracking tick the window starts with, %1..%2 ms (default: %3 ms).")
             .arg(TRACKING_TICK_SHORTEST_MS)
             .arg(TRACKING_TICK_LONGEST_MS)
             .arg(TRACKING_TICK_DEFAULT_MS),
         QStringLiteral("ms")},
        {MODE,
         QStringLiteral("Tracking mode the window starts in: cont (continuous, the default) or pulse (single-pulse)."),
         QStringLiteral("cont|pulse")},
    });
    return {TICK, MODE};
}

TTrackingStart TrackingStartFromOptions(const QCommandLineParser& parser, QString* error) {
    TTrackingStart start;
    if (error) error->clear();
    // Returns fresh defaults, not `start`: a good --tick read before a wrong --mode is dropped
    // with it.
    const auto fail = [error](const QString& option, const QString& takes) {
        if (error) *error = QStringLiteral("--%1: %2").arg(option, takes);
        return TTrackingStart{};
    };
    if (parser.isSet(TICK)) {
        bool ok = false;
        const int ms = parser.value(TICK).toInt(&ok);
        // toInt takes whole numbers only, so 50.5 or 50ms leaves `ok` false; both limits are
        // allowed.
        if (!ok || ms < TRACKING_TICK_SHORTEST_MS || ms > TRACKING_TICK_LONGEST_MS) {
            return fail(TICK, QStringLiteral("milliseconds from %1 to %2")
                                  .arg(TRACKING_TICK_SHORTEST_MS)
                                  .arg(TRACKING_TICK_LONGEST_MS));
        }
        start.TickMs = ms;
    }
    if (parser.isSet(MODE)) {
        const QString mode = parser.value(MODE);
        // The match is exact, case included: "Pulse" is refused.
        if (mode != CONTINUOUS && mode != SINGLE_PULSE) return fail(MODE, QStringLiteral("cont or pulse"));
        start.SinglePulse = mode == SINGLE_PULSE;
    }
    return start;
}

void ApplyTrackingStart(TForm1& form, const TTrackingStart& start) {
    form.ApplyTrackingStart(start.TickMs, start.SinglePulse);
}
