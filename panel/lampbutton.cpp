/*
 * Draws one half of a two-image glyph, chosen by the enabled state at each paint. Loading sets the
 * transparency once, so painting only copies pixels.
 */
#include "lampbutton.h"

#include <QBitmap>
#include <QPainter>

namespace {

constexpr QColor kTransparentColour{128, 128, 0};  // olive
constexpr QSize kLampButtonSize{17, 17};

}  // namespace

QRect LampGlyphSource(bool enabled) {
    const int size = TLampButton::kImageSize;
    return {enabled ? 0 : size, 0, size, size};
}

TLampButton::TLampButton(QWidget* parent) : QAbstractButton(parent) { setFocusPolicy(Qt::NoFocus); }

void TLampButton::SetGlyph(const QString& path) {
    FGlyphPath = path;
    FGlyph = QPixmap(path);
    if (!FGlyph.isNull()) {
        FGlyph.setMask(FGlyph.createMaskFromColor(kTransparentColour, Qt::MaskInColor));
    }
    // Needed after a failed load too, so that the previous lamp disappears.
    update();
}

QSize TLampButton::sizeHint() const { return kLampButtonSize; }

void TLampButton::paintEvent(QPaintEvent*) {
    if (FGlyph.isNull()) return;
    // At the hinted width of 17 the origin is (17 - 16 + 1) / 2 = 1: the spare column lies on the
    // left.
    const int size = kImageSize;
    // An odd spare pixel goes before the image, as flat buttons centre it.
    const QPoint origin((width() - size + 1) / 2, (height() - size + 1) / 2);
    QPainter painter(this);
    painter.drawPixmap(origin, FGlyph, LampGlyphSource(isEnabled()));
}
