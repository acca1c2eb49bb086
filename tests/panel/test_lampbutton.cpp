/*
 * Checks the lamp button by comparing what it paints with the picture it was given. A glyph is a
 * strip of two 16 x 16 halves, and the enabled state selects which one shows, so the tests switch
 * setEnabled() and grab the widget each time. Others make sure the pictures are in the resources,
 * that the glyph can be set as a Qt property, and that clicking leaves the look and state alone.
 * The hint tests need an exposed window, since they send the mouse through its window handle.
 */
#include "lampbutton.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The pictures' background colour. It is still present in the loaded pixmap, so letting it through
// is up to the button.
const QColor kOlive(128, 128, 0);

TEST(LampGlyphSource, PicksTheLitHalfWhileEnabledAndTheOutlineOtherwise) {
    EXPECT_EQ(LampGlyphSource(true), QRect(0, 0, 16, 16));
    EXPECT_EQ(LampGlyphSource(false), QRect(16, 0, 16, 16));
}

struct PictureCase {
    const char* path;
    int width;
    int height;
};

// Lets GoogleTest name a failing case by its path instead of dumping the struct's bytes. It must
// stay in the namespace of PictureCase to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const PictureCase& c) { return out << '"' << c.path << '"'; }

class PanelPictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PanelPictures, LoadFromTheResources) {
    const PictureCase& c = GetParam();
    const QPixmap picture(QString::fromLatin1(c.path));
    // QPixmap reports a missing or unreadable resource only by being null, so this is tested
    // before the size.
    ASSERT_FALSE(picture.isNull()) << c.path;
    EXPECT_EQ(picture.size(), QSize(c.width, c.height)) << c.path;
}

INSTANTIATE_TEST_SUITE_P(Table, PanelPictures,
                         ::testing::Values(PictureCase{":/lamp_green.xpm", 32, 16},
                                           PictureCase{":/lamp_red.xpm", 32, 16},
                                           PictureCase{":/project1.xpm", 32, 32}));

class LampButton : public ::testing::TestWithParam<const char*> {};

// Every glyph pixel shows at its place in the 17 x 17 button, one pixel in
// from the top left; olive ones let the background through.
void ExpectShowsGlyphHalf(TLampButton& button, const QImage& glyph, bool enabled) {
    button.setEnabled(enabled);
    const QImage shown = button.grab().toImage();
    // The glyph begins at (1, 1), so the corner pixel lies outside it and shows the plain
    // background.
    const QColor background = shown.pixelColor(0, 0);
    const QRect source = LampGlyphSource(enabled);
    int mismatches = 0;
    int transparent = 0;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QColor original = glyph.pixelColor(source.x() + x, source.y() + y);
            const bool isTransparent = original == kOlive;
            transparent += isTransparent;
            // The half's offset applies only to the source: while disabled, glyph pixel (16, 0) is
            // expected at (1, 1), just as (0, 0) is while enabled.
            if (shown.pixelColor(x + 1, y + 1) != (isTransparent ? background : original)) ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0) << (enabled ? "enabled" : "disabled");
    // These two keep the comparison meaningful: the half must contain olive pixels, and the
    // background must differ from olive, or an olive pixel painted as it is would pass for a
    // transparent one.
    EXPECT_GT(transparent, 0);
    EXPECT_NE(background, kOlive);
}

TEST_P(LampButton, ShowsTheLitLampWhileEnabledAndTheOutlineWhileDisabled) {
    const QString path = QString::fromLatin1(GetParam());
    const QImage glyph = QPixmap(path).toImage();
    ASSERT_FALSE(glyph.isNull());
    TLampButton button;
    button.SetGlyph(path);
    EXPECT_EQ(button.Glyph(), path);
    button.resize(button.sizeHint());
    ASSERT_EQ(button.size(), QSize(17, 17));

    ExpectShowsGlyphHalf(button, glyph, true);
    const QImage lit = button.grab().toImage();
    ExpectShowsGlyphHalf(button, glyph, false);
    // The pixel checks would also pass if both halves held the same picture; this rules that out.
    EXPECT_NE(button.grab().toImage(), lit);
}

INSTANTIATE_TEST_SUITE_P(Glyphs, LampButton, ::testing::Values(":/lamp_green.xpm", ":/lamp_red.xpm"));

TEST(LampButtonProperty, SetsTheGlyphByName) {
    TLampButton button;
    // setProperty() returns true only for a declared property that takes the value; an unknown
    // name would merely create a dynamic property and return false.
    ASSERT_TRUE(button.setProperty("glyph", QStringLiteral(":/lamp_red.xpm")));
    EXPECT_EQ(button.Glyph(), QStringLiteral(":/lamp_red.xpm"));
    button.resize(17, 17);
    // Button pixel (8, 8) is pixel (7, 7) of the lit half, as a new button is enabled.
    EXPECT_EQ(button.grab().toImage().pixelColor(8, 8), QColor(255, 0, 0));
}

TEST(LampButtonClick, NeitherTakesFocusNorLooksPressedNorLatches) {
    QWidget window;
    window.resize(60, 60);
    // The window owns the button and deletes it as its child.
    auto* button = new TLampButton(&window);
    button->SetGlyph(QStringLiteral(":/lamp_green.xpm"));
    button->setGeometry(10, 10, 17, 17);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage idle = button->grab().toImage();

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(8, 8));
    // Grabbed between press and release, the only time a pressed look could show.
    EXPECT_EQ(button->grab().toImage(), idle);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, 8));

    EXPECT_EQ(button->grab().toImage(), idle);
    EXPECT_FALSE(button->hasFocus());
    EXPECT_FALSE(button->isChecked());
    EXPECT_TRUE(button->isEnabled());
}

// Drives the hint through the window system's mouse events, as a user's
// pointer resting on the lamp would.
QString HintShownAfterHovering(QWidget& window, QPoint where) {
    QToolTip::hideText();
    // (55, 55) is outside the button, which covers 10 to 26 both ways, so the next move enters it
    // afresh.
    QTest::mouseMove(window.windowHandle(), QPoint(55, 55));
    QTest::mouseMove(window.windowHandle(), where);
    // A hint appears only after a delay, hence the wait. On a timeout the empty string fails the
    // caller's comparison.
    if (!QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000)) return {};
    const QString text = QToolTip::text();
    QToolTip::hideText();
    return text;
}

TEST(LampButtonHint, ShowsWhetherLitOrDark) {
    QWidget window;
    window.resize(60, 60);
    auto* button = new TLampButton(&window);
    button->SetGlyph(QStringLiteral(":/lamp_red.xpm"));
    button->setGeometry(10, 10, 17, 17);
    button->setToolTip(QStringLiteral("Pin10"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    button->setEnabled(false);
    // (18, 18) in the window is (8, 8) in the button. The disabled lamp must show its hint too,
    // although it takes no clicks.
    EXPECT_EQ(HintShownAfterHovering(window, QPoint(18, 18)), QStringLiteral("Pin10"));
    button->setEnabled(true);
    EXPECT_EQ(HintShownAfterHovering(window, QPoint(19, 19)), QStringLiteral("Pin10"));
}

}  // namespace
