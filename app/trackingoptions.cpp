#include "trackingoptions.h"

#include <QCommandLineParser>
#include <QRadioButton>

#include "spinedit.h"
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
         QStringLiteral("Tracking tick the window starts with, 1..%1 ms (default: %2 ms).")
             .arg(TTrackingStart::LONGEST_TICK_MS)
             .arg(TTrackingStart::DEFAULT_TICK_MS),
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
    const auto fail = [error](const QString& option, const QString& takes) {
        if (error) *error = QStringLiteral("--%1: %2").arg(option, takes);
        return TTrackingStart{};
    };
    if (parser.isSet(TICK)) {
        bool ok = false;
        const int ms = parser.value(TICK).toInt(&ok);
        if (!ok || ms < 1 || ms > TTrackingStart::LONGEST_TICK_MS) {
            return fail(TICK, QStringLiteral("milliseconds from 1 to %1").arg(TTrackingStart::LONGEST_TICK_MS));
        }
        start.TickMs = ms;
    }
    if (parser.isSet(MODE)) {
        const QString mode = parser.value(MODE);
        if (mode != CONTINUOUS && mode != SINGLE_PULSE) return fail(MODE, QStringLiteral("cont or pulse"));
        start.SinglePulse = mode == SINGLE_PULSE;
    }
    return start;
}

void ApplyTrackingStart(TForm1& form, const TTrackingStart& start) {
    if (auto* tick = form.findChild<TSpinEdit*>(QStringLiteral("SpinEdit2"))) tick->SetValue(start.TickMs);
    const char* mode = start.SinglePulse ? "RadioButton1" : "RadioButton2";
    if (auto* button = form.findChild<QRadioButton*>(QString::fromLatin1(mode))) button->setChecked(true);
}
