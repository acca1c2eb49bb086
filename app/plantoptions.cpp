/*
 * Declares the simulated plant's command-line options and turns their parsed values into one
 * settings object. Four readers each take a group of options, write into the same settings and
 * return a text that is empty when all went well. They run in a fixed order and the first
 * complaint stops them, whereupon the half-filled settings are dropped for fresh defaults. An
 * option that is not given leaves its default untouched. Limits come mostly from the plant's own
 * range table, which the checks and the help texts share.
 */
#include "plantoptions.h"

#include <QCommandLineParser>
#include <QStringList>
#include <tuple>

namespace {

const QString MOTION = QStringLiteral("motion");
const QString TARGET = QStringLiteral("target");
const QString SPEED = QStringLiteral("speed");
const QString BAND = QStringLiteral("band");
const QString NOISE = QStringLiteral("noise");
const QString SEED = QStringLiteral("seed");
const QString PULSE = QStringLiteral("pulse");
const QString PULSE_REPEAT = QStringLiteral("pulse-repeat");
const QString LAG = QStringLiteral("lag");
const QString DELAY = QStringLiteral("delay");

constexpr lpt::TPlantSettingRanges R = lpt::PLANT_SETTING_RANGES;
constexpr double FASTEST_SPEED = R.Speed.High;
// The band and the noise share their range; the command line takes them in
// millivolts.
static_assert(R.DeadBandVolts.Low == R.NoiseVolts.Low && R.DeadBandVolts.High == R.NoiseVolts.High);
// The table holds volts, while the option's number is compared in millivolts before it is
// converted, so the upper limit is converted here once for the check, the message and the help.
constexpr double WIDEST_MILLIVOLTS = R.DeadBandVolts.High * lpt::TDac::MILLIVOLTS_PER_VOLT;
constexpr int LONGEST_PULSE_MS = static_cast<int>(R.PulseMilliseconds.High);
// --pulse-repeat is checked against LONGEST_PULSE_MS as well, which holds only while both ranges
// end at the same value.
static_assert(R.PulseRepeatMilliseconds.High == R.PulseMilliseconds.High);
// The lag and the delay share their range too.
static_assert(R.LagMilliseconds.Low == R.DelayMilliseconds.Low && R.LagMilliseconds.High == R.DelayMilliseconds.High);
// A range of the table as ParseNumber takes it.
struct TBounds {
    // Plain doubles for the limits, so that ParseMotion can keep the ranges of different settings
    // in one list.
    double Low, High;
};
constexpr TBounds Bounds(const lpt::TSettingRange& range) { return {range.Low, range.High}; }

// A number within [low, high], or false.
bool ParseNumber(const QString& text, double low, double high, double& value) {
    bool ok = false;
    const double parsed = text.toDouble(&ok);
    if (!ok || !(parsed >= low && parsed <= high)) return false;
    value = parsed;
    return true;
}

// "drift:0.05", "sine:0.5:20": the motion and up to two parameters.
bool ParseMotion(const QString& text, lpt::TPlantSettings& s) {
    // "sine:0.5:20" gives three parts, the name and two parameters. Even an empty text gives one
    // empty part, so front() has something to take.
    const QStringList parts = text.split(QLatin1Char(':'));
    const QString name = parts.front().toLower();
    struct TParameter {
        double* Value;
        TBounds Range;
    };
    // The parameters the motion accepts, in the order they are typed: each entry points at the
    // field of `s` to fill and carries its range.
    QList<TParameter> parameters;
    const std::optional<lpt::TTargetMotion> motion = lpt::MotionNamed(name.toStdString());
    if (!motion) return false;
    // Set before the parameters are checked, so a refused text can leave `s` partly changed; the
    // caller has to discard it then.
    s.Motion = *motion;
    switch (*motion) {
        case lpt::TTargetMotion::Still:
            break;
        case lpt::TTargetMotion::Drift:
            parameters = {{&s.DriftVoltsPerSecond, Bounds(R.DriftVoltsPerSecond)}};
            break;
        case lpt::TTargetMotion::Sine:
            parameters = {{&s.SineAmplitudeVolts, Bounds(R.SineAmplitudeVolts)},
                          {&s.SinePeriodSeconds, Bounds(R.SinePeriodSeconds)}};
            break;
        case lpt::TTargetMotion::RandomWalk:
            parameters = {{&s.WalkStepVolts, Bounds(R.WalkStepVolts)}};
            break;
        case lpt::TTargetMotion::Steps:
            parameters = {{&s.StepHeightVolts, Bounds(R.StepHeightVolts)},
                          {&s.StepPeriodSeconds, Bounds(R.StepPeriodSeconds)}};
            break;
    }
    // More parameters than the motion has are refused: "drift:0.05:3" has two after the name where
    // drift takes one, and "still:1" has one where still takes none. This also keeps the index
    // below within the list.
    if (parts.size() - 1 > parameters.size()) return false;
    // Fewer parameters are fine: "sine:0.5" sets the amplitude and keeps the default period. A
    // parameter cannot be skipped, though, as the empty part in "sine::20" is not a number and is
    // refused.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const TParameter& p = parameters[i - 1];
        if (!ParseNumber(parts[i], p.Range.Low, p.Range.High, *p.Value)) return false;
    }
    return true;
}

// A number as the help shows a default: no trailing zeros.
QString Shown(double value) { return QString::number(value, 'g', 6); }

// What an option takes, for a value it refused.
QString Takes(const QString& option, const QString& takes) { return QStringLiteral("--%1: %2").arg(option, takes); }

// Each reads a part of the plant's options into `s` and returns what is
// wrong with them, or nothing.

// The target: its motion, its centre and its speed.
QString ReadTarget(const QCommandLineParser& parser, lpt::TPlantSettings& s) {
    if (parser.isSet(MOTION) && !ParseMotion(parser.value(MOTION), s)) {
        return Takes(MOTION, QStringLiteral("still, drift[:V/s], sine[:amplitude V[:period s]], walk[:step V] "
                                            "or steps[:height V[:period s]]"));
    }
    if (parser.isSet(TARGET)) {
        bool ok = false;
        // toInt reads decimal only, so "0x80" is refused. The range is checked on the int, before
        // the cast to eight bits, where 256 would wrap round to 0.
        const int code = parser.value(TARGET).toInt(&ok);
        if (!ok || code < 0 || code > lpt::TLptPlant::LARGEST_CODE) return Takes(TARGET, QStringLiteral("0..255"));
        s.CentreVolts = lpt::TLptPlant::CodeVolts(static_cast<std::uint8_t>(code));
    }
    // ParseNumber writes straight into the settings, and only when the option is set, so the
    // default speed stands otherwise.
    if (parser.isSet(SPEED) && !ParseNumber(parser.value(SPEED), R.Speed.Low, FASTEST_SPEED, s.Speed)) {
        return Takes(SPEED, QStringLiteral("a factor from 0 to %1").arg(FASTEST_SPEED));
    }
    return QString();
}

// The sensors: their dead band, and their noise with the seed that it
// shares with the random walk.
QString ReadSensors(const QCommandLineParser& parser, lpt::TPlantSettings& s) {
    // Both options go through the same steps; the pointer says which field gets the result, in
    // volts: --band 20 stores 0.02.
    for (const auto& [option, volts] : {std::pair{BAND, &s.DeadBandVolts}, {NOISE, &s.NoiseVolts}}) {
        double millivolts = 0;
        if (!parser.isSet(option)) continue;
        // The noise's lower limit serves the dead band too, which the assertion on their shared
        // range above allows.
        if (!ParseNumber(parser.value(option), R.NoiseVolts.Low, WIDEST_MILLIVOLTS, millivolts)) {
            return Takes(option, QStringLiteral("millivolts from 0 to %1").arg(WIDEST_MILLIVOLTS));
        }
        *volts = millivolts / lpt::TDac::MILLIVOLTS_PER_VOLT;
    }
    if (parser.isSet(SEED)) {
        bool ok = false;
        // The simulator window's seed box holds an int.
        const int seed = parser.value(SEED).toInt(&ok);
        // The upper limit needs no test of its own: toInt fails on a number too large for an int.
        // Negative numbers are refused before the cast to an unsigned type, which would make them
        // huge.
        if (!ok || seed < R.Seed.Low) return Takes(SEED, QStringLiteral("a whole number from 0 to 2147483647"));
        s.Seed = static_cast<std::uint64_t>(seed);
    }
    return QString();
}

// The sensors' pulses and their repeat.
QString ReadPulses(const QCommandLineParser& parser, lpt::TPlantSettings& s) {
    if (parser.isSet(PULSE)) {
        bool ok = false;
        const int ms = parser.value(PULSE).toInt(&ok);
        if (!ok || ms < R.PulseMilliseconds.Low || ms > LONGEST_PULSE_MS) {
            return Takes(PULSE, QStringLiteral("milliseconds from 1 to %1").arg(LONGEST_PULSE_MS));
        }
        // Giving a length is what switches pulse mode on; no separate option does it.
        s.PulseMode = true;
        s.PulseMilliseconds = ms;
    }
    if (parser.isSet(PULSE_REPEAT)) {
        bool ok = false;
        const int ms = parser.value(PULSE_REPEAT).toInt(&ok);
        if (!ok || ms < 1 || ms > LONGEST_PULSE_MS) {
            return Takes(PULSE_REPEAT, QStringLiteral("milliseconds from 1 to %1").arg(LONGEST_PULSE_MS));
        }
        // PulseMode was settled by the block above, so the order in which the two options are
        // typed does not matter, but the order of the blocks does. The number is checked first:
        // --pulse-repeat 0 without --pulse is told about its range, not about the missing option.
        if (!s.PulseMode) return Takes(PULSE_REPEAT, QStringLiteral("repeats the pulses of --pulse; give that too"));
        s.PulseRepeatMilliseconds = ms;
    }
    return QString();
}

// The plant's response between the DAC and the measured quantity: its lag
// and its delay.
QString ReadResponse(const QCommandLineParser& parser, lpt::TPlantSettings& s) {
    // Each option travels with its field and its own range. The values are read as fractional
    // numbers, unlike the pulse lengths, which must be whole.
    for (const auto& [option, ms, range] :
         {std::tuple{LAG, &s.LagMilliseconds, R.LagMilliseconds}, {DELAY, &s.DelayMilliseconds, R.DelayMilliseconds}}) {
        if (parser.isSet(option) && !ParseNumber(parser.value(option), range.Low, range.High, *ms)) {
            return Takes(option, QStringLiteral("milliseconds from %1 to %2").arg(range.Low).arg(range.High));
        }
    }
    return QString();
}

}  // namespace

QStringList AddPlantOptions(QCommandLineParser& parser) {
    // A default-constructed settings object supplies the defaults shown in the help, the same ones
    // PlantSettingsFromOptions starts from, so the two agree when a default changes.
    const lpt::TPlantSettings d;
    parser.addOptions({
        {MOTION,
         QStringLiteral("Simulated target's motion (default: still): still, drift[:V/s] (%1 V/s), "
                        "sine[:amplitude V[:period s]] (%2 V, %3 s), walk[:step V] (%4 V every %5 s), "
                        "steps[:height V[:period s]] (%6 V, %7 s).")
             .arg(Shown(d.DriftVoltsPerSecond), Shown(d.SineAmplitudeVolts), Shown(d.SinePeriodSeconds),
                  Shown(d.WalkStepVolts), Shown(lpt::TLptPlant::WALK_STEP_INTERVAL_SECONDS), Shown(d.StepHeightVolts),
                  Shown(d.StepPeriodSeconds)),
         QStringLiteral("motion")},
        {TARGET,
         QStringLiteral("Simulated target's centre as an output code, 0..255 (default: %1).")
             .arg(lpt::TLptPlant::DEFAULT_TARGET),
         QStringLiteral("code")},
        {SPEED,
         QStringLiteral("How many times faster the simulated target moves, 0..%1 (default: %2).")
             .arg(Shown(FASTEST_SPEED), Shown(d.Speed)),
         QStringLiteral("factor")},
        {BAND,
         QStringLiteral("Simulated sensors' dead band, full width, 0..%1 mV (default: %2 mV).")
             .arg(Shown(WIDEST_MILLIVOLTS), Shown(d.DeadBandVolts * lpt::TDac::MILLIVOLTS_PER_VOLT)),
         QStringLiteral("mV")},
        {NOISE,
         QStringLiteral("Simulated sensor noise, bound, 0..%1 mV (default: %2, none).")
             .arg(Shown(WIDEST_MILLIVOLTS), Shown(d.NoiseVolts * lpt::TDac::MILLIVOLTS_PER_VOLT)),
         QStringLiteral("mV")},
        {SEED, QStringLiteral("Seed of the simulated noise and random walk, 0..2147483647 (default: %1).").arg(d.Seed),
         QStringLiteral("n")},
        {PULSE,
         QStringLiteral("Simulated sensors report each departure as a pulse of this length, 1..%1 ms "
                        "(default: off, the lines stay low while the quantity is outside the band).")
             .arg(LONGEST_PULSE_MS),
         QStringLiteral("ms")},
        {PULSE_REPEAT,
         QStringLiteral("With --pulse: the pulse repeats this long after the last one started while the "
                        "quantity stays outside the band, 1..%1 ms (default: off, one pulse per departure).")
             .arg(LONGEST_PULSE_MS),
         QStringLiteral("ms")},
        {LAG,
         QStringLiteral("Simulated plant's lag between the DAC and the measured quantity: the time constant of a "
                        "first-order lag, %1..%2 ms (default: %3, none).")
             .arg(Shown(R.LagMilliseconds.Low), Shown(R.LagMilliseconds.High), Shown(d.LagMilliseconds)),
         QStringLiteral("ms")},
        {DELAY,
         QStringLiteral("Simulated plant's transport delay between the DAC and the measured quantity, before the lag, "
                        "%1..%2 ms, taken to the nearest whole ms (default: %3, none).")
             .arg(Shown(R.DelayMilliseconds.Low), Shown(R.DelayMilliseconds.High), Shown(d.DelayMilliseconds)),
         QStringLiteral("ms")},
    });
    return {MOTION, TARGET, SPEED, BAND, NOISE, SEED, PULSE, PULSE_REPEAT, LAG, DELAY};
}

lpt::TPlantSettings PlantSettingsFromOptions(const QCommandLineParser& parser, QString* error) {
    if (error) error->clear();
    // Starts from the defaults; the readers overwrite only what was given. All four share this one
    // object, as ReadPulses shows by looking at the mode it has set itself.
    lpt::TPlantSettings s;
    // In the options' order: the first mistake is the one told.
    for (const auto read : {ReadTarget, ReadSensors, ReadPulses, ReadResponse}) {
        if (const QString problem = read(parser, s); !problem.isEmpty()) {
            if (error) *error = problem;
            // Not `s`, which may hold values read before the mistake: with --target 100 --band x
            // the centre is already changed when the band is refused.
            return lpt::TPlantSettings{};
        }
    }
    return s;
}
