// The simulator window's "Линии": the two sensor lines as the status
// register reads them (a high line green, a low one red), what the main
// window's loop does with them in the mode it is in, and where the plant's
// quantity lies against the band.
#pragma once

#include <QObject>
#include <cstdint>

#include "plant.h"
#include "trackingstate.h"

class QGroupBox;
class QLabel;

class TLinesPanel : public QObject {
    Q_OBJECT

public:
    explicit TLinesPanel(QObject* parent);

    QGroupBox* Group() const { return FGroup; }
    // The lines in the status byte, the loop's state and the quantity's
    // place: texts and colours are set only when they change.
    void Show(std::uint8_t status, TTrackingState tracking, lpt::TBandPlace place);

private:
    void SetToolTips();

    QGroupBox* FGroup = nullptr;
    QLabel* FPin10 = nullptr;
    QLabel* FPin11 = nullptr;
    QLabel* FLineState = nullptr;
    QLabel* FPlace = nullptr;
    // The status, the tracking state and the place shown by the labels; none
    // at first.
    int FShownStatus = -1;
    int FShownTracking = -1;
    int FShownPlace = -1;
};
