#include "errorbox.h"

#include <QCoreApplication>
#include <QMargins>
#include <QMessageBox>
#include <QRect>
#include <QScreen>

#include <algorithm>

namespace {

// Space between the parent window's frame and the box's.
constexpr int BESIDE_GAP = 8;

// A box centred over its parent would hide the field whose error it
// reports: it goes below the parent's window, or above it, where the screen
// has room; otherwise it keeps its usual place.
void PlaceBeside(QWidget* box, const QWidget* parent) {
    if (parent == nullptr) return;
    const QWidget* window = parent->window();
    const QScreen* screen = window->screen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    // The box's frame is not known before it is shown: take the parent's.
    const QRect inner = window->geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    box->adjustSize();
    const QSize size = box->size().grownBy(margins);

    int top = frame.bottom() + 1 + BESIDE_GAP;
    if (top + size.height() > area.bottom() + 1) {
        top = frame.top() - BESIDE_GAP - size.height();
        if (top < area.top()) return;
    }
    const int left = std::clamp(frame.center().x() - size.width() / 2, area.left(),
                                std::max(area.left(), area.right() + 1 - size.width()));
    box->move(left, top);
}

}  // namespace

QString ApplicationTitleFor(const QString& executablePath) {
    // Both separators count: a Windows path may reach us in either form.
    const qsizetype folderEnd = std::max(executablePath.lastIndexOf(u'/'), executablePath.lastIndexOf(u'\\'));
    QString name = executablePath.mid(folderEnd + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0) name.truncate(dot);
    if (name.isEmpty()) return name;
    return name.left(1) + name.mid(1).toLower();
}

QString ApplicationTitle() { return ApplicationTitleFor(QCoreApplication::applicationFilePath()); }

QString ErrorBoxText(const QString& message) {
    if (message.isEmpty()) return message;
    if (message.back().unicode() <= u'.') return message;
    return message + u'.';
}

void ShowApplicationError(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), ErrorBoxText(message), QMessageBox::Ok, parent);
    // A message may quote what the user typed: shown as typed, never as
    // markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

QMessageBox* OpenApplicationError(QWidget* parent, const QString& message) {
    auto* box =
        new QMessageBox(QMessageBox::Critical, ApplicationTitle(), ErrorBoxText(message), QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Asking not to be activated is not enough for every window manager: a
    // transient window may be given the focus all the same. A box that does
    // not accept the focus is closed with the mouse, or closes itself when
    // its error goes.
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    PlaceBeside(box, parent);
    box->show();
    return box;
}
