// Where the simulator window goes on the screen: beside the main window
// without covering it, within the screen's available area.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// The place for a window of `size` (its frame included) beside the main
// window's frame `main` within `room` (the screen's available area), `gap`
// pixels away: on the right, else on the left, else below it (across the
// room's whole width), as wide and high as the room there allows but no
// smaller than `least`. Where no side
// has that room: at the room's top right, as small as it may be.
QRect PlaceBeside(const QRect& main, const QSize& size, const QSize& least, const QRect& room, int gap);

// The place PlaceBeside chose, grown to the whole room on its side of the
// main window: on the right or the left, the room's height and all its
// width on that side; below, the room's width and all its height there.
// A place on no side of it is left as it is.
QRect FillSide(const QRect& main, const QRect& place, const QRect& room, int gap);

// Where `window` goes beside `mainWindow` on the main window's screen, at
// its present size and down to its least one, `gap` pixels away, taking all
// the room on that side (PlaceBeside, FillSide).
struct TPlacement {
    // The frame's place on the screen.
    QRect Frame;
    // What the frame adds to the window's size.
    QSize FrameSize;
};
TPlacement PlaceBesideMain(const QWidget& window, const QWidget& mainWindow, int gap);
