// The spin edit whose text is its value: reading, setting, stepping, typing
// and the range check at focus loss.
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <ostream>

#include <gtest/gtest.h>

#include "spinedit.h"

namespace {

// A lower limit other than 0, so that "reads as the lower limit" cannot be
// mistaken for a text that converts to 0.
constexpr int LOW = 7;
constexpr int HIGH = 255;

class SpinEditTest : public ::testing::Test {
protected:
    SpinEditTest() {
        Edit.SetMaxValue(HIGH);
        Edit.SetMinValue(LOW);
        Edit.SetValue(128);
        // The calls above may emit Change too. Clearing the spy lets each test count from zero,
        // with the text at "128".
        Changes.clear();
    }

    // Types one character, whatever its script (QTest only types Latin-1).
    void Type(QChar c) {
        // Qt's key codes for Latin letters equal their upper-case characters, so 'a' is sent with
        // the code of Key_A and the text "a".
        QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(&Edit, &press);
        QKeyEvent release(QEvent::KeyRelease, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(&Edit, &release);
    }

    // Sends one key per UTF-16 unit, so it suits only characters up to U+FFFF.
    void Type(const QString& text) {
        for (const QChar c : text) Type(c);
    }

    // The edit is never shown in these tests and cannot lose a real focus, so the event is sent to
    // it directly.
    void LoseFocus() {
        QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&Edit, &focusOut);
    }

    TSpinEdit Edit;
    // Attached to Edit, so it must stay declared after it.
    QSignalSpy Changes{&Edit, &TSpinEdit::Change};
};

struct ReadCase {
    const char* Text;
    int Value;
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << '"' << c.Text << "\" reads " << c.Value; }

class SpinEditRead : public SpinEditTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SpinEditRead, ValueIsTheConvertedTextOrTheLowerLimit) {
    // Setting the text bypasses the typing filter, which would refuse the letters, blanks and
    // dollar signs in these cases.
    Edit.SetText(QString::fromUtf8(GetParam().Text));
    EXPECT_EQ(Edit.Value(), GetParam().Value);
}

// A leading blank and hexadecimal after a dollar sign convert, but a trailing blank does not. The
// last number is too large for an int and so also reads as 7.
INSTANTIATE_TEST_SUITE_P(Texts, SpinEditRead,
                         ::testing::Values(ReadCase{"128", 128}, ReadCase{"  42", 42}, ReadCase{"$FF", 255},
                                           ReadCase{"300", 300},  // no clamping on read
                                           ReadCase{"-5", -5}, ReadCase{"", LOW}, ReadCase{"-", LOW},
                                           ReadCase{"12 ", LOW}, ReadCase{"abc", LOW}, ReadCase{"99999999999", LOW}));

TEST_F(SpinEditTest, SetValueClampsAndWritesDecimalText) {
    Edit.SetValue(300);
    EXPECT_EQ(Edit.Text(), "255");
    Edit.SetValue(-4);
    EXPECT_EQ(Edit.Text(), QString::number(LOW));
    EXPECT_EQ(Changes.count(), 2);
}

TEST_F(SpinEditTest, SetValueToTheSameTextChangesNothing) {
    Edit.SetValue(128);
    EXPECT_EQ(Changes.count(), 0);
    // 256 is clamped to 255 and changes the text; 999 is clamped to the same 255 and must not
    // signal again.
    Edit.SetValue(256);
    Edit.SetValue(999);
    EXPECT_EQ(Changes.count(), 1);
    EXPECT_EQ(Edit.Text(), "255");
}

TEST_F(SpinEditTest, ASetValueRewritesAnEquivalentText) {
    Edit.SetText("0128");
    Changes.clear();
    // The texts are compared, not the values: "0128" already reads as 128 but is still rewritten.
    Edit.SetValue(128);
    EXPECT_EQ(Edit.Text(), "128");
    EXPECT_EQ(Changes.count(), 1);
}

TEST_F(SpinEditTest, ArrowKeysStepByTheIncrementWithinTheRange) {
    Edit.SetIncrement(5);
    // From 128 the keys lead to 133, 128 and 123, with one signal each.
    QTest::keyClick(&Edit, Qt::Key_Up);
    EXPECT_EQ(Edit.Text(), "133");
    QTest::keyClick(&Edit, Qt::Key_Down);
    QTest::keyClick(&Edit, Qt::Key_Down);
    EXPECT_EQ(Edit.Text(), "123");
    EXPECT_EQ(Changes.count(), 3);

    Edit.SetValue(HIGH);
    Changes.clear();
    // 255 plus 5 is clamped back to 255, so the text stays the same and nothing is signalled.
    QTest::keyClick(&Edit, Qt::Key_Up);
    EXPECT_EQ(Edit.Text(), "255");
    EXPECT_EQ(Changes.count(), 0);
}

TEST_F(SpinEditTest, AStepFromAnUnconvertibleTextStartsAtTheLowerLimit) {
    Edit.SetText("x");
    // "x" reads as the lower limit 7, and one step up gives 8.
    QTest::keyClick(&Edit, Qt::Key_Up);
    EXPECT_EQ(Edit.Text(), QString::number(LOW + 1));
}

TEST_F(SpinEditTest, AHeldArrowButtonRepeatsAfter400MsThenEvery100Ms) {
    // QAbstractSpinBox times a held button by these two hints of the style
    // it is drawn with; the application's own style is the same for every
    // other hint.
    const QStyle* style = Edit.style();
    EXPECT_EQ(style->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, &Edit), 400);
    EXPECT_EQ(style->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, &Edit), 100);
    // Stands for the hints that are passed on unchanged; the expected value is asked of the
    // application's style because it may differ between platforms.
    EXPECT_EQ(style->styleHint(QStyle::SH_SpinBox_KeyPressAutoRepeatRate, nullptr, &Edit),
              QApplication::style()->styleHint(QStyle::SH_SpinBox_KeyPressAutoRepeatRate, nullptr, &Edit));
}

// A plain QAbstractSpinBox steps by ten on these keys; this one must ignore them.
TEST_F(SpinEditTest, PageKeysDoNotStep) {
    QTest::keyClick(&Edit, Qt::Key_PageUp);
    QTest::keyClick(&Edit, Qt::Key_PageDown);
    EXPECT_EQ(Edit.Text(), "128");
    EXPECT_EQ(Changes.count(), 0);
}

TEST_F(SpinEditTest, TypingTakesDigitsSignsAndTheDecimalSeparator) {
    Edit.SetText(QString());
    // Taken from the edit's own locale, so the test also holds where the separator is a comma.
    const QString separator = Edit.locale().decimalPoint();
    // The filter judges each character alone, not the text it leads to, so even this sequence,
    // which is no number, gets in.
    Type(QStringLiteral("1+-") + separator + QStringLiteral("9"));
    EXPECT_EQ(Edit.Text(), QStringLiteral("1+-") + separator + QStringLiteral("9"));
    EXPECT_EQ(Changes.count(), 6);  // the clearing and five keys
}

class SpinEditRefusedKey : public SpinEditTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SpinEditRefusedKey, IsNotTyped) {
    Type(QString::fromUtf8(GetParam()));
    EXPECT_EQ(Edit.Text(), "128");
    EXPECT_EQ(Changes.count(), 0);
}

// The dollar sign is refused as a key although "$FF" converts when set as text.
INSTANTIATE_TEST_SUITE_P(Keys, SpinEditRefusedKey, ::testing::Values("a", "x", " ", "*", "Ж", "$"));

TEST_F(SpinEditTest, EditingKeysStillWork) {
    // Works on the end of "128", then Home and Delete take the first digit of "12".
    QTest::keyClick(&Edit, Qt::Key_Backspace);
    EXPECT_EQ(Edit.Text(), "12");
    QTest::keyClick(&Edit, Qt::Key_Home);
    QTest::keyClick(&Edit, Qt::Key_Delete);
    EXPECT_EQ(Edit.Text(), "2");
}

TEST_F(SpinEditTest, PastedTextIsNotFiltered) {
    // Stands in for pasting: the text is set whole, without key events, and signals once.
    Edit.SetText("12 abc");
    EXPECT_EQ(Edit.Text(), "12 abc");
    EXPECT_EQ(Changes.count(), 1);
}

struct FocusCase {
    const char* Text;
    // The text expected after the focus is lost; equal to Text where nothing may be touched.
    const char* After;
};

void PrintTo(const FocusCase& c, std::ostream* out) { *out << '"' << c.Text << "\" becomes \"" << c.After << '"'; }

class SpinEditFocusLoss : public SpinEditTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(SpinEditFocusLoss, ClampsOnlyAValueOutsideTheRange) {
    Edit.SetText(QString::fromUtf8(GetParam().Text));
    // Discards the signal of SetText, so the count below covers the focus loss alone.
    Changes.clear();
    LoseFocus();
    EXPECT_EQ(Edit.Text(), QString::fromUtf8(GetParam().After));
    // Expects one signal when the text had to be clamped and none when it was left as it was.
    EXPECT_EQ(Changes.count(), QString::fromUtf8(GetParam().Text) == QString::fromUtf8(GetParam().After) ? 0 : 1);
}

// "$100" is 256 and becomes "255". "0200" is in range and keeps its leading zero, since only a
// value outside the range is rewritten.
INSTANTIATE_TEST_SUITE_P(Texts, SpinEditFocusLoss,
                         ::testing::Values(FocusCase{"300", "255"}, FocusCase{"3", "7"}, FocusCase{"-1", "7"},
                                           FocusCase{"$100", "255"}, FocusCase{"0200", "0200"},
                                           FocusCase{"", ""},        // reads as the lower limit: in range
                                           FocusCase{"abc", "abc"},  // likewise
                                           FocusCase{"200", "200"}));

}  // namespace
