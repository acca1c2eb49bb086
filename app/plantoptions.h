// The command-line options that set the simulated plant up at start, so
// that a teacher can hand out a one-line start command:
//   --motion still | drift[:V/s] | sine[:amplitude V[:period s]]
//            | walk[:step V] | steps[:height V[:period s]]
//   --target CODE   the target's centre as an output code, 0..255
//   --speed FACTOR  how much faster the target moves
//   --band MV       the dead band's full width in millivolts
//   --noise MV      the sensor noise's bound in millivolts
//   --seed N        the seed of the noise and the random walk
//   --pulse MS      pulse mode, each departure shown for MS milliseconds
//   --pulse-repeat MS  with --pulse: the pulse repeats every MS milliseconds
//                   while the quantity stays outside the band
//   --lag MS        a first-order lag of this time constant between the DAC
//                   and the measured quantity
//   --delay MS      a transport delay there, before the lag
#pragma once

#include <QString>

#include "plant.h"

class QCommandLineParser;

#include <QStringList>

// Adds the options; returns their names.
QStringList AddPlantOptions(QCommandLineParser& parser);

// The plant's settings from the parsed options, defaults for those not
// given. On a value that does not parse or is out of range: the defaults,
// and `error` names the option and what it takes; otherwise `error` is
// left empty.
lpt::TPlantSettings PlantSettingsFromOptions(const QCommandLineParser& parser, QString* error);
