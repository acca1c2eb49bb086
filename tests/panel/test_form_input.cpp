// The window's input paths as a user meets them: typed keys, the wheel and
// what the message boxes show of typed text. Events are real key and wheel
// events, delivered as the application delivers them.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "errorbox.h"
#include "form_fixture.h"

namespace {

using form_test::DATA_378;

// Data register of the $278 port. The cases below expect a change of the code to land here
// whenever the typed text names no port exactly.
constexpr std::uint16_t DATA_278 = lpt::LPT_BASE_278 + lpt::LPT_DATA;

class Input : public form_test::FormFixture<> {
protected:
    // Runs before each test, since focus checks and key input need a window that is shown and
    // active. A fatal failure here makes GoogleTest skip the test body, so the tests use PortBox
    // without checking it.
    void SetUp() override {
        Form->show();
        // Tells Qt that the form is the active window. hasFocus() is true only inside the active
        // window, so without this the focus checks would depend on the platform's activation.
        QApplication::setActiveWindow(Form.get());
        PortBox = Form->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        ASSERT_NE(PortBox, nullptr);
    }

    // One notch of the wheel, as a mouse sends it, at the widget's centre.
    static void TurnWheel(QWidget* widget, int notches) {
        const QPointF centre = QRectF(widget->rect()).center();
        // The angle delta counts eighths of a degree, and a usual notch is 15 degrees, hence 120.
        // A notch count of -1 gives -120, which turns the wheel down.
        QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Delivered synchronously and straight to the widget, whether or not it has the focus, so
        // the caller can check the result at once.
        QApplication::sendEvent(widget, &wheel);
    }

    // Where a change of the code went: the data register of one port.
    std::vector<std::uint16_t> DataWrites() const {
        // Keeps the order and the repeats of the simulator's log. A second write, or one to
        // another port, therefore shows up in a comparison with a one-element list.
        std::vector<std::uint16_t> addresses;
        for (const auto& write : Simulator.Writes()) addresses.push_back(write.IoAddress);
        return addresses;
    }

    QComboBox* PortBox = nullptr;
};

// --- The port box ---------------------------------------------------------

struct TypedPort {
    // Becomes part of the test's name through the generator below, so it must be unique in the
    // table and made of letters and digits.
    const char* Name;
    const char* Text;
    // Whether Return follows the text. An editable QComboBox may complete or insert its text at
    // that key, so both ways are tried.
    bool Enter;
    std::uint16_t WritesTo;
};

void PrintTo(const TypedPort& c, std::ostream* out) { *out << c.Name; }

class PortBoxTyping : public Input, public ::testing::WithParamInterface<TypedPort> {};

// Replaces the box's text key by key, then checks three things: the text was not completed, the
// list did not grow, and the next change of the code goes to the port the text selects.
TEST_P(PortBoxTyping, KeepsTheTextAsTypedAndTheListAsFound) {
    const TypedPort& c = GetParam();
    const QStringList found{QStringLiteral("$378"), QStringLiteral("$278")};
    ASSERT_EQ(PortBox->count(), 2);
    PortBox->setFocus();
    // Selecting and deleting first empties the field; otherwise the keys would be added to the
    // "$378" already there.
    PortBox->lineEdit()->selectAll();
    QTest::keyClick(PortBox, Qt::Key_Delete);
    QTest::keyClicks(PortBox, QString::fromUtf8(c.Text));
    if (c.Enter) QTest::keyClick(PortBox, Qt::Key_Return);

    // Completion would turn "$3" into "$378" here and send the write below to the wrong port.
    EXPECT_EQ(PortBox->currentText(), QString::fromUtf8(c.Text));
    QStringList items;
    for (int i = 0; i < PortBox->count(); ++i) items << PortBox->itemText(i);
    EXPECT_EQ(items, found);

    // Drops what was written so far, so that the list compared below holds the one write caused by
    // the new code.
    Simulator.ClearWrites();
    Code->SetValue(77);
    EXPECT_EQ(DataWrites(), std::vector<std::uint16_t>{c.WritesTo});
}

// The match is exact and case-sensitive. "$3BC" selects its port even though the list lacks it,
// while "$3bc", the prefix "$37", foreign text and an empty text all end at $278.
INSTANTIATE_TEST_SUITE_P(
    Texts, PortBoxTyping,
    ::testing::Values(TypedPort{"LowerCaseItem", "$378", false, DATA_378},
                      TypedPort{"ExactItemWithEnter", "$378", true, DATA_378},
                      TypedPort{"LowerCaseOfAnAbsentPort", "$3bc", true, DATA_278},
                      TypedPort{"UpperCaseOfAnAbsentPort", "$3BC", true, lpt::LPT_BASE_3BC + lpt::LPT_DATA},
                      TypedPort{"PartialText", "$3", false, DATA_278},
                      TypedPort{"PartialTextWithEnter", "$37", true, DATA_278},
                      TypedPort{"DollarAlone", "$", false, DATA_278}, TypedPort{"ForeignText", "foo", true, DATA_278},
                      TypedPort{"Empty", "", true, DATA_278}),
    [](const ::testing::TestParamInfo<TypedPort>& info) { return std::string(info.param.Name); });

// Here the list does hold the $3BC port, so a completion that ignores case would have an item to
// turn "$3bc" into. The fixture finds only two ports, so this test builds its own form.
TEST(PortBoxWithEveryPort, ALowerCaseTextIsNotCompletedToTheItemItResembles) {
    // Declared before the form, so that it is destroyed after the form that works on it.
    lpt::TLptSimulator simulator;
    TForm1 form(simulator);
    form.show();
    auto* box = form.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    ASSERT_EQ(box->count(), 3);
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, QStringLiteral("$3bc"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->currentText(), "$3bc");
    EXPECT_EQ(box->count(), 3);

    simulator.ClearWrites();
    form.findChild<TSpinEdit*>(QStringLiteral("SpinEdit1"))->SetValue(77);
    // Must be an ASSERT: front() on an empty list is undefined.
    ASSERT_EQ(simulator.Writes().size(), 1u);
    EXPECT_EQ(simulator.Writes().front().IoAddress, DATA_278);
}

TEST_F(Input, TheWheelSwitchesThePortOnlyWhileTheBoxHasTheFocus) {
    // Puts the focus elsewhere first, so that the first turn meets an unfocused box.
    Code->setFocus();
    ASSERT_FALSE(PortBox->hasFocus());
    TurnWheel(PortBox, -1);
    EXPECT_EQ(PortBox->currentText(), "$378");
    // The turn must not bring the focus along either, or the next notch would switch the port.
    EXPECT_FALSE(PortBox->hasFocus());

    PortBox->setFocus();
    // One notch down moves to the next item, from $378 to $278.
    TurnWheel(PortBox, -1);
    EXPECT_EQ(PortBox->currentText(), "$278");
}

// --- Steps of the spin edits ----------------------------------------------

TEST_F(Input, CtrlWithAnArrowKeyStepsTheCodeByOne) {
    // QAbstractSpinBox by default takes ten steps at once while Ctrl is held. Here 100 must become
    // 101, not 110, and the simulated register must follow.
    SettleAt(100);
    QTest::keyClick(Code, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Code->Value(), 101);
    EXPECT_EQ(Simulator.Peek(DATA_378), 101);
    QTest::keyClick(Code, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(Code, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Code->Value(), 99);
    QTest::keyClick(Speed, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Speed->Value(), 1001);
    // The period edit sets the timer's interval directly, so its step from 1000 to 1001 must show
    // in both.
    EXPECT_EQ(Timer2->interval(), 1001);
}

struct WheelCase {
    const char* Name;
    bool Focused;
    int Notches;
    // The value 100, where each case starts, also means that no step is expected; the check of the
    // writes relies on this.
    int CodeAfter;
};

void PrintTo(const WheelCase& c, std::ostream* out) { *out << c.Name; }

class SpinEditWheel : public Input, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(SpinEditWheel, StepsByTheIncrementOnlyWithTheFocus) {
    const WheelCase& c = GetParam();
    SettleAt(100);
    if (c.Focused) {
        Code->setFocus();
    } else {
        // Gives the focus to another control, so that the code's edit surely lacks it when the
        // wheel turns.
        PortBox->setFocus();
    }
    TurnWheel(Code, c.Notches);
    EXPECT_EQ(Code->Value(), c.CodeAfter);
    EXPECT_EQ(Code->hasFocus(), c.Focused);
    // Ties the two facts together: there are writes exactly when a step is expected. A refused
    // notch must not even write the old code again.
    EXPECT_EQ(Simulator.Writes().empty(), c.CodeAfter == 100);
    EXPECT_EQ(Simulator.Peek(DATA_378), c.CodeAfter);
}

INSTANTIATE_TEST_SUITE_P(Wheel, SpinEditWheel,
                         ::testing::Values(WheelCase{"FocusedUp", true, 1, 101}, WheelCase{"FocusedDown", true, -1, 99},
                                           WheelCase{"FocusedTwoNotches", true, 2, 102},
                                           WheelCase{"UnfocusedUp", false, 1, 100},
                                           WheelCase{"UnfocusedDown", false, -1, 100}),
                         [](const ::testing::TestParamInfo<WheelCase>& info) { return std::string(info.param.Name); });

TEST_F(Input, TheWheelWithCtrlStepsTheFocusedPeriodByOne) {
    Speed->setFocus();
    const QPointF centre = QRectF(Speed->rect()).center();
    // Built by hand because TurnWheel sends no modifier. With Ctrl the usual tenfold step would
    // give 1010 instead of 1001.
    QWheelEvent wheel(centre, Speed->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(Speed, &wheel);
    EXPECT_EQ(Speed->Value(), 1001);
    Code->setFocus();
    // The focus is now on the code, so a notch over the period must leave it at 1001.
    TurnWheel(Speed, 1);
    EXPECT_EQ(Speed->Value(), 1001);
}

// --- The typing filter ----------------------------------------------------

struct RefusedCharacter {
    const char* Name;
    // A full code point, because several cases lie above U+FFFF and do not fit into one QChar.
    char32_t CodePoint;
};

void PrintTo(const RefusedCharacter& c, std::ostream* out) { *out << c.Name; }

class TypedCharacter : public Input, public ::testing::WithParamInterface<RefusedCharacter> {};

// Types one character as a keyboard or an input method delivers it: a
// character beyond the Basic Multilingual Plane as two surrogates in one
// event.
void TypeCodePoint(QWidget* widget, char32_t codePoint) {
    // Gives one QChar up to U+FFFF and two above it: U+1F600 becomes a surrogate pair that travels
    // in a single event.
    const QString text = QString::fromUcs4(&codePoint, 1);
    // The key code is 0, so the edit can judge the character only by the event's text.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

TEST_P(TypedCharacter, IsRefusedByBothSpinEdits) {
    SettleAt(100);
    Speed->SetValue(250);
    for (TSpinEdit* edit : {Code, Speed}) {
        edit->setFocus();
        // Puts the cursor at the end with nothing selected. An accepted character would then
        // lengthen the text instead of replacing it.
        edit->findChild<QLineEdit*>()->end(false);
        TypeCodePoint(edit, GetParam().CodePoint);
    }
    EXPECT_EQ(Code->Text(), "100");
    EXPECT_EQ(Speed->Text(), "250");
    EXPECT_TRUE(Simulator.Writes().empty());
    // Both timers take their interval from the period edit, so an accepted character could show in
    // either.
    EXPECT_EQ(Timer2->interval(), 250);
    EXPECT_EQ(Timer3->interval(), 250);
}

// Several cases are digits in Unicode's sense, such as the full-width five, so a filter built on
// QChar::isDigit() would let them in. U+2212 looks like the minus sign that the edit does take,
// but is another character.
INSTANTIATE_TEST_SUITE_P(
    Characters, TypedCharacter,
    ::testing::Values(RefusedCharacter{"LatinLetter", U'a'}, RefusedCharacter{"CyrillicLetter", U'Ж'},
                      RefusedCharacter{"FullWidthDigit", U'\uFF15'}, RefusedCharacter{"ArabicIndicDigit", U'\u0665'},
                      RefusedCharacter{"DevanagariDigit", U'\u096B'}, RefusedCharacter{"SuperscriptTwo", U'\u00B2'},
                      RefusedCharacter{"MinusSign", U'\u2212'}, RefusedCharacter{"ZeroWidthJoiner", U'\u200D'},
                      RefusedCharacter{"SoftHyphen", U'\u00AD'}, RefusedCharacter{"Emoji", U'\U0001F600'},
                      RefusedCharacter{"MathematicalDigit", U'\U0001D7CF'},
                      RefusedCharacter{"CjkExtensionB", U'\U00020000'},
                      RefusedCharacter{"PrivateUsePlane", U'\U00100000'}),
    [](const ::testing::TestParamInfo<RefusedCharacter>& info) { return std::string(info.param.Name); });

TEST_F(Input, DigitsTypedAfterARefusedCharacterStillArrive) {
    SettleAt(10);
    Code->setFocus();
    Code->findChild<QLineEdit*>()->end(false);
    // If half of the surrogate pair stayed in the text, the 5 typed next would not give "105".
    TypeCodePoint(Code, U'\U0001F600');
    TypeCodePoint(Code, U'5');
    EXPECT_EQ(Code->Text(), "105");
    EXPECT_EQ(Simulator.Peek(DATA_378), 105);
}

// --- Texts in message boxes -----------------------------------------------

class ReferenceBox : public Input {
protected:
    void SetUp() override {
        Input::SetUp();
        Auto->setChecked(true);
        // Must come before the change of the code, which would otherwise capture the reference
        // itself.
        TForm1::SetTag(Code, 1);
        Code->SetValue(100);
        Reference->setText(QStringLiteral("100"));
        // Code and reference are both 100, so this tick finds nothing to report and each test
        // starts without a box.
        Invoke("Timer4Timer");
        ASSERT_TRUE(OpenBoxes().isEmpty());
    }

    // Replaces the reference by real key events. It runs no tick, so a test that expects a report
    // calls Timer4Timer afterwards.
    void TypeReference(const QString& text) {
        Reference->setFocus();
        Reference->selectAll();
        QTest::keyClick(Reference, Qt::Key_Delete);
        QTest::keyClicks(Reference, text);
    }
};

TEST_F(ReferenceBox, QuotesTypedMarkupVerbatim) {
    TypeReference(QStringLiteral("<b>1</b>"));
    Invoke("Timer4Timer");
    const QList<QMessageBox*> boxes = OpenBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.front()->text(), "'<b>1</b>' is not a valid integer value.");
    // With Qt's default, AutoText, the quoted tags would be taken as markup and the user would see
    // a bold 1 instead of the typed text.
    EXPECT_EQ(boxes.front()->textFormat(), Qt::PlainText);
    // The name Qt gives the label inside the box. Checking it shows that the format reached the
    // widget that draws the text.
    const auto* label = boxes.front()->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), "'<b>1</b>' is not a valid integer value.");
}

TEST_F(ReferenceBox, ClosesWhenTheReferenceIsCorrectedAfterTrackingWasSwitchedOff) {
    TypeReference(QStringLiteral("12x"));
    Invoke("Timer4Timer");
    ASSERT_EQ(OpenBoxes().size(), 1);
    Auto->setChecked(false);
    // With tracking off, a tick leaves the open box alone.
    Invoke("Timer4Timer");
    ASSERT_EQ(OpenBoxes().size(), 1);

    // Turns "12x" into "12". No tick follows, so the edit of the field itself has to close the
    // box.
    QTest::keyClick(Reference, Qt::Key_Backspace);
    EXPECT_TRUE(OpenBoxes().isEmpty());
    EXPECT_EQ(Reference->text(), "12");
}

TEST_F(ReferenceBox, StaysOpenWhileTheReferenceIsStillWrongAfterTrackingWasSwitchedOff) {
    // Converts to a number but lies below the range, so the box starts with the other kind of
    // error. The keys below then pass through texts that do not convert.
    TypeReference(QStringLiteral("-7"));
    Invoke("Timer4Timer");
    ASSERT_EQ(OpenBoxes().size(), 1);
    Auto->setChecked(false);
    QTest::keyClick(Reference, Qt::Key_Backspace);  // "-": still not a number
    EXPECT_EQ(OpenBoxes().size(), 1);
    QTest::keyClick(Reference, Qt::Key_Backspace);  // "": still not a number
    EXPECT_EQ(OpenBoxes().size(), 1);
    QTest::keyClick(Reference, Qt::Key_3);
    EXPECT_TRUE(OpenBoxes().isEmpty());
}

TEST_F(ReferenceBox, ALongTypedReferenceIsCutToWhatANumberCanBe) {
    const QString longText(30000, QLatin1Char('7'));
    Reference->setText(longText);
    EXPECT_LE(Reference->text().size(), 32);
    // The cut keeps the beginning of the text and drops the rest.
    EXPECT_TRUE(longText.startsWith(Reference->text()));
    DriftText->setText(longText);
    EXPECT_LE(DriftText->text().size(), 32);
}

TEST_F(ReferenceBox, TheBoxForAVeryLongTextKeepsToTheScreen) {
    // Beyond what the field takes, as a message of the conversion may quote.
    const QString longText = QStringLiteral("x") + QString(30000, QLatin1Char('y')) + QStringLiteral("z");
    // Opens the box directly, because the reference field would cut the text to 32 characters. The
    // message is passed without its full stop, which the function adds.
    QMessageBox* box = OpenApplicationError(Form.get(), QStringLiteral("'") + ShortenedForMessage(longText, 40) +
                                                            QStringLiteral("' is not a valid integer value"));
    const QRect screen = box->screen()->availableGeometry();
    EXPECT_LE(box->frameGeometry().width(), screen.width());
    EXPECT_LE(box->frameGeometry().height(), screen.height());
    // The box is of no use if its only button lies off the screen.
    EXPECT_TRUE(screen.contains(box->button(QMessageBox::Ok)->mapToGlobal(QPoint(0, 0))));
    EXPECT_TRUE(box->text().startsWith("'xyyy"));
    EXPECT_TRUE(box->text().contains(QStringLiteral("y…y")));
    EXPECT_TRUE(box->text().endsWith(QStringLiteral("yyz' is not a valid integer value.")));
    // The quoted part takes at most 40 characters. The opening quote and the 31 characters from
    // the closing quote to the full stop make up the 32.
    EXPECT_LE(box->text().size(), 40 + 32);
    box->close();
}

TEST_F(ReferenceBox, QuotesAnOverlongReferenceShortenedInTheMiddle) {
    // One dollar sign, thirty A and a q make 32 characters, which the field still takes whole. The
    // q is no hexadecimal digit, so the conversion fails.
    const QString text = QStringLiteral("$") + QString(30, QLatin1Char('A')) + QStringLiteral("q");
    TypeReference(text);
    Invoke("Timer4Timer");
    const QList<QMessageBox*> boxes = OpenBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.front()->text(),
              QStringLiteral("'") + ShortenedForMessage(text, 40) + QStringLiteral("' is not a valid integer value."));
    TypeReference(QStringLiteral("$1F"));
    Invoke("Timer4Timer");
    EXPECT_TRUE(OpenBoxes().isEmpty());
}

struct Shortening {
    const char* Name;
    QString Text;
    // Counted in UTF-16 units, as QString::size() does, with the ellipsis included.
    int MaxLength;
    QString Shortened;
};

void PrintTo(const Shortening& c, std::ostream* out) { *out << c.Name; }

class ShortenedText : public ::testing::TestWithParam<Shortening> {};

TEST_P(ShortenedText, KeepsBothEndsAndWholeCharacters) {
    const QString shortened = ShortenedForMessage(GetParam().Text, GetParam().MaxLength);
    EXPECT_EQ(shortened, GetParam().Shortened);
    EXPECT_LE(shortened.size(), GetParam().MaxLength);
}

const QString EMOJI = QString::fromUcs4(U"\U0001F600", 1);

// A limit of 9 leaves four units on each side of the ellipsis. Where a cut would split the emoji's
// surrogate pair, the remaining half is dropped as well: "abc" plus half a pair becomes "abc", and
// the result has 8 units.
INSTANTIATE_TEST_SUITE_P(
    Texts, ShortenedText,
    ::testing::Values(Shortening{"Short", "12345", 9, "12345"}, Shortening{"AtTheLimit", "123456789", 9, "123456789"},
                      Shortening{"OneOver", "1234567890", 9, "1234…7890"},
                      Shortening{"Long", QString(1000, u'a') + "end", 9, "aaaa…aend"},
                      Shortening{"SurrogateAtTheHeadsEnd", "abc" + EMOJI + "defghij", 9, "abc…ghij"},
                      Shortening{"SurrogateAtTheTailsStart", "abcdefghi" + EMOJI + "xyz", 9, "abcd…xyz"}),
    [](const ::testing::TestParamInfo<Shortening>& info) { return std::string(info.param.Name); });

}  // namespace
