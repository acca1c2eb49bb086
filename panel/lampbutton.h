// A flat indicator lamp. Its glyph is a 32 x 16 picture holding two 16 x 16
// images: on the left the coloured lamp, shown while the button is enabled,
// on the right a grey-and-white outline of it, shown while disabled. Olive
// pixels are transparent. The lamp is an indicator only: it takes no focus
// and never looks pressed. Its hint shows whether it is lit or dark: Qt
// delivers tool-tip events to disabled buttons too.
#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QRect>
#include <QString>

// The part of the two-image glyph shown in the given state.
QRect LampGlyphSource(bool enabled);

class TLampButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString glyph READ Glyph WRITE SetGlyph)

public:
    static constexpr int kImageSize = 16;

    explicit TLampButton(QWidget* parent = nullptr);

    QString Glyph() const { return FGlyphPath; }
    // A resource or file path; a picture that does not load shows nothing.
    // A form names it with stdset="0", so that uic calls setProperty("glyph"):
    // by default uic would call a setGlyph() that this class does not have.
    void SetGlyph(const QString& path);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString FGlyphPath;
    QPixmap FGlyph;
};
