#include "placement.h"

#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <vector>

QRect PlaceBeside(const QRect& main, const QSize& size, const QSize& least, const QRect& room, int gap) {
    const int right = room.right() - main.right() - gap;
    const int left = main.left() - room.left() - gap;
    const int below = room.bottom() - main.bottom() - gap;
    const auto fitted = [&](int width, int height) {
        return QSize(std::clamp(width, least.width(), std::max(least.width(), size.width())),
                     std::clamp(height, least.height(), std::max(least.height(), size.height())));
    };
    // The sides with room for the least size, in the order of preference.
    std::vector<QRect> sides;
    if (right >= least.width() && room.height() >= least.height()) {
        sides.emplace_back(QPoint(main.right() + 1 + gap, main.top()), fitted(right, room.height()));
    }
    if (left >= least.width() && room.height() >= least.height()) {
        const QSize fit = fitted(left, room.height());
        sides.emplace_back(QPoint(main.left() - gap - fit.width(), main.top()), fit);
    }
    if (below >= least.height()) {
        // Below, the height is short: the whole width goes to the chart.
        sides.emplace_back(QPoint(room.left(), main.bottom() + 1 + gap),
                           QSize(std::max(least.width(), room.width()), fitted(room.width(), below).height()));
    }
    const auto area = [](const QRect& r) { return qint64(r.width()) * r.height(); };
    QRect place;
    if (const auto whole = std::find_if(sides.begin(), sides.end(),
                                        [&](const QRect& side) { return side.size().expandedTo(size) == side.size(); });
        whole != sides.end()) {
        // The first side with room for the whole window.
        place = *whole;
    } else if (!sides.empty()) {
        // Else the side that gives it the most room.
        place = *std::max_element(sides.begin(), sides.end(),
                                  [&](const QRect& a, const QRect& b) { return area(a) < area(b); });
    } else {
        const QSize fit = fitted(room.width(), room.height());
        place = QRect(QPoint(room.right() + 1 - fit.width(), room.top()), least.expandedTo(fit));
    }
    // Within the room: up from the bottom edge, and left from the right.
    if (place.bottom() > room.bottom()) place.moveBottom(room.bottom());
    if (place.top() < room.top()) place.moveTop(room.top());
    if (place.right() > room.right()) place.moveRight(room.right());
    if (place.left() < room.left()) place.moveLeft(room.left());
    return place;
}

QRect FillSide(const QRect& main, const QRect& place, const QRect& room, int gap) {
    if (place.left() > main.right()) {
        const int left = std::max(room.left(), main.right() + 1 + gap);
        return {QPoint(left, room.top()), QPoint(std::max(room.right(), place.right()), room.bottom())};
    }
    if (place.right() < main.left()) {
        const int right = std::min(room.right(), main.left() - 1 - gap);
        return {QPoint(std::min(room.left(), place.left()), room.top()), QPoint(right, room.bottom())};
    }
    if (place.top() > main.bottom()) {
        const int top = std::max(room.top(), main.bottom() + 1 + gap);
        return {QPoint(room.left(), top), QPoint(room.right(), std::max(room.bottom(), place.bottom()))};
    }
    return place;
}

TPlacement PlaceBesideMain(const QWidget& window, const QWidget& mainWindow, int gap) {
    QRect main = mainWindow.frameGeometry();
    // The window's frame is not known before it is shown: it is taken to
    // be the main window's. Before the window manager has framed the main
    // window, that is not known either: a title bar of the style's height
    // and thin borders are assumed.
    QSize frame = main.size() - mainWindow.geometry().size();
    if (frame.isNull()) {
        const int border = window.style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        frame = QSize(2 * border, window.style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border);
        main.setSize(main.size() + frame);
    }
    QRect room = QRect(main.topLeft(), window.size() + frame);
    if (const QScreen* screen = mainWindow.screen()) room = screen->availableGeometry();
    // Down to the least size at which every control can still be reached.
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize()).boundedTo(window.size());
    // The side is chosen for the size the window is made at; there it takes
    // all the room there is: the chart's every pixel is worth having.
    const QRect place = PlaceBeside(main, window.size() + frame, least + frame, room, gap);
    return {FillSide(main, place, room, gap), frame};
}
