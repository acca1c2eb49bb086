// The output code: the spin edit and the slider in step, the write to the
// data register, the reference capture and the log.
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include "form_fixture.h"

namespace {

using form_test::DATA_378;
using form_test::Writes;

// Drives the output code from both of its controls and checks the four places where a change
// shows: the other control, the port writes, the captured reference and the log. Tests start at
// code 128 with the capture armed, or call SettleAt() first to begin at another code with no
// writes or log lines recorded. A change in one control moves the other, and the tests make sure
// that this echo causes no second write. The expected log lines also tell a change apart from the
// release of a slider action, which logs again without writing.
class OutputCode : public form_test::FormFixture<> {
protected:
    void ExpectLogLines(std::initializer_list<int> codes) {
        const QStringList lines = LogLines();
        // A failed assertion here leaves this helper only, and the calling test goes on. It also
        // keeps the loop from reading past the last line.
        ASSERT_EQ(lines.size(), int(codes.size())) << Log->toPlainText().toStdString();
        int i = 0;
        for (const int code : codes) {
            EXPECT_TRUE(LineFor(code).match(lines[i]).hasMatch()) << lines[i].toStdString();
            ++i;
        }
    }

    void LoseFocus(QWidget* control) {
        QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
        // Sent straight to the control, so the test needs neither a shown window nor real focus.
        QApplication::sendEvent(control, &focusOut);
    }
};

TEST_F(OutputCode, UpArrowOnTheSpinEditMovesSliderWritesLogsAndCaptures) {
    QTest::keyClick(Code, Qt::Key_Up);

    EXPECT_EQ(Slider->value(), 129);
    EXPECT_EQ(Simulator.Writes(), (Writes{{DATA_378, 129}}));
    EXPECT_EQ(Simulator.Peek(DATA_378), 129);
    ExpectLogLines({129});
    EXPECT_EQ(Reference->text(), "129");
    // Tag 1 means that the capture has been made; 0 means that it is armed.
    EXPECT_EQ(TForm1::Tag(Code), 1);
}

TEST_F(OutputCode, ACaptureHappensOnlyWhileArmed) {
    // Marks the capture as made before the first change, so the reference stays at 128 while the
    // new code is still written.
    TForm1::SetTag(Code, 1);
    QTest::keyClick(Code, Qt::Key_Up);
    EXPECT_EQ(Reference->text(), "128");
    EXPECT_EQ(Simulator.Writes(), (Writes{{DATA_378, 129}}));
}

TEST_F(OutputCode, TheLogLineQuotesTheDriftTextAsShown) {
    DriftText->setText(QStringLiteral("  + 3"));
    QTest::keyClick(Code, Qt::Key_Down);
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(LineFor(127, QStringLiteral("  + 3")).match(lines[0]).hasMatch()) << lines[0].toStdString();
}

TEST_F(OutputCode, AProgramSetBeyondTheTopChangesNothing) {
    SettleAt(255);
    // A value set by the program above 255 is refused, unlike a typed one, which is clamped.
    Code->SetValue(256);
    EXPECT_EQ(Code->Text(), "255");
    EXPECT_TRUE(Simulator.Writes().empty());
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(OutputCode, WithLoggingOffTheCodeIsStillWritten) {
    LogOn->setChecked(false);
    QTest::keyClick(Code, Qt::Key_Up);
    EXPECT_EQ(Simulator.Writes(), (Writes{{DATA_378, 129}}));
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(OutputCode, AKeyboardStepOnTheSliderLogsTheNewCodeAndTheReleaseLogsItAgain) {
    // Down moves the slider towards 255, which sits at the bottom.
    QTest::keyPress(Slider, Qt::Key_Down);
    EXPECT_EQ(Code->Text(), "129");
    EXPECT_EQ(Simulator.Writes(), (Writes{{DATA_378, 129}}));
    ExpectLogLines({129});

    QTest::keyRelease(Slider, Qt::Key_Down);
    ExpectLogLines({129, 129});
    EXPECT_EQ(Simulator.Writes(), (Writes{{DATA_378, 129}}));

    QTest::keyClick(Slider, Qt::Key_Up);
    EXPECT_EQ(Code->Text(), "128");
    ExpectLogLines({129, 129, 128, 128});
}

TEST_F(OutputCode, AHeldKeyStepsTheSliderByOneAtEveryRepeat) {
    QTest::keyPress(Slider, Qt::Key_Down);
    // A held key repeats as pairs of release and press, both marked as
    // repeats: only the final release ends the action.
    for (int i = 0; i < 4; ++i) {
        // The last argument marks the event as an automatic repeat. Without it each release would
        // end the action and add a log line.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(Slider, &release);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(Slider, &press);
    }
    QTest::keyRelease(Slider, Qt::Key_Down);
    EXPECT_EQ(Code->Text(), "133");
    // The first press gives 129, the four repeats 130 to 133, and the final release logs 133
    // again.
    ExpectLogLines({129, 130, 131, 132, 133, 133});
}

TEST_F(OutputCode, PageKeysStepTheSliderByTwo) {
    QTest::keyClick(Slider, Qt::Key_PageDown);
    EXPECT_EQ(Code->Text(), "130");
    QTest::keyClick(Slider, Qt::Key_PageUp);
    QTest::keyClick(Slider, Qt::Key_PageUp);
    EXPECT_EQ(Code->Text(), "126");
    // Each click logs twice, once for the press and once for the release: 128 goes to 130, back to
    // 128 and on to 126.
    ExpectLogLines({130, 130, 128, 128, 126, 126});
}

TEST_F(OutputCode, ASliderStepAtTheEndLogsTheUnchangedCodeAndWritesNothing) {
    SettleAt(255);
    QTest::keyClick(Slider, Qt::Key_Down);
    EXPECT_EQ(Slider->value(), 255);
    // Neither the press nor the release moves the slider, but both still log.
    ExpectLogLines({255, 255});
    EXPECT_TRUE(Simulator.Writes().empty());
}

TEST_F(OutputCode, AClickOnTheChannelStepsByTwoAndItsReleaseLogsAgain) {
    // While the window is shown the event loop runs, and with tracking on
    // the drift display would replace the "000" that the log lines quote.
    Auto->setChecked(false);
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    SettleAt(128);
    // Describes the slider to its style as it is drawn now, because the style alone knows where
    // the thumb lies. A wrong range, value or direction here would put the click on the wrong
    // side.
    QStyleOptionSlider option;
    option.initFrom(Slider);
    option.orientation = Qt::Vertical;
    option.minimum = Slider->minimum();
    option.maximum = Slider->maximum();
    option.sliderPosition = Slider->value();
    option.sliderValue = Slider->value();
    option.upsideDown = !Slider->invertedAppearance();
    option.tickPosition = Slider->tickPosition();
    const QRect handle = Slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, Slider);
    // Below the thumb is towards 255.
    const QPoint below(handle.center().x(), (handle.bottom() + Slider->height()) / 2);

    QTest::mouseClick(Slider, Qt::LeftButton, Qt::NoModifier, below);

    EXPECT_EQ(Slider->value(), 130);
    EXPECT_EQ(Code->Text(), "130");
    EXPECT_EQ(Simulator.Writes(), (Writes{{DATA_378, 130}}));
    ExpectLogLines({130, 130});
}

TEST_F(OutputCode, DraggingTheThumbLogsEveryMoveAndTheRelease) {
    // Holding the slider down makes the position changes count as a drag; letting go logs the last
    // code, 141, once more.
    Slider->setSliderDown(true);
    Slider->setSliderPosition(140);
    Slider->setSliderPosition(141);
    EXPECT_EQ(Code->Text(), "141");
    Slider->setSliderDown(false);
    ExpectLogLines({140, 141, 141});
    EXPECT_EQ(Simulator.Writes(), (Writes{{DATA_378, 140}, {DATA_378, 141}}));
}

TEST_F(OutputCode, AProgramSetOfTheSliderLogsOnlyWhenItMoves) {
    // The slider is already at 128, and Qt reports no change for an equal value.
    Slider->setValue(128);
    EXPECT_TRUE(LogLines().isEmpty());
    Slider->setValue(100);
    ExpectLogLines({100});
    EXPECT_EQ(Code->Text(), "100");
    EXPECT_EQ(Simulator.Writes(), (Writes{{DATA_378, 100}}));
}

TEST_F(OutputCode, SwitchingAutoOnAgainReArmsTheCapture) {
    Code->SetValue(129);
    EXPECT_EQ(Reference->text(), "129");
    Code->SetValue(140);
    EXPECT_EQ(Reference->text(), "129");

    Auto->setChecked(false);
    // Switching off leaves the capture as made; it is switching on that arms it.
    EXPECT_EQ(TForm1::Tag(Code), 1);
    Auto->setChecked(true);
    EXPECT_EQ(TForm1::Tag(Code), 0);

    Slider->setValue(150);  // a change from the other side captures too
    EXPECT_EQ(Reference->text(), "150");
    EXPECT_EQ(TForm1::Tag(Code), 1);
}

TEST_F(OutputCode, ATypedValueBeyondTheByteReachesThePortClamped) {
    SettleAt(255);
    // Arms the capture so that the test can see which value it takes: the clamped 255, not the
    // typed 300.
    TForm1::SetTag(Code, 0);

    Code->SetText(QStringLiteral("300"));

    EXPECT_EQ(Simulator.Writes(), (Writes{{DATA_378, 255}}));
    EXPECT_EQ(Reference->text(), "255");
    EXPECT_EQ(Slider->value(), 255);
    // The slider already stands at 255, so nothing moves and nothing puts the text right or logs.
    // That waits until the field loses focus.
    EXPECT_EQ(Code->Text(), "300");
    EXPECT_TRUE(LogLines().isEmpty());

    LoseFocus(Code);
    EXPECT_EQ(Code->Text(), "255");
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(OutputCode, ATypedValueBeyondTheByteMovesTheSliderToTheEnd) {
    SettleAt(200);
    Code->SetText(QStringLiteral("300"));
    // Here the slider does move, from 200 to 255, and its change corrects the text at once and
    // logs one line.
    EXPECT_EQ(Code->Text(), "255");
    EXPECT_EQ(Slider->value(), 255);
    EXPECT_EQ(Simulator.Peek(DATA_378), 255);
    ExpectLogLines({255});
}

TEST_F(OutputCode, AnEmptiedFieldWithTheSliderAtZeroWritesZeroAndStaysEmpty) {
    SettleAt(0);
    Code->SetText(QString());
    EXPECT_EQ(Simulator.Writes(), (Writes{{DATA_378, 0}}));
    EXPECT_TRUE(LogLines().isEmpty());
    LoseFocus(Code);
    // Zero was written for the empty text, but losing focus does not fill the field in.
    EXPECT_EQ(Code->Text(), "");
}

TEST_F(OutputCode, AnUnconvertibleTextWritesZeroAndMovesTheSliderThere) {
    Code->SetText(QStringLiteral("-"));
    // The text counts as 0, and as the slider moves there from 128, the field is rewritten and the
    // change logged.
    EXPECT_EQ(Slider->value(), 0);
    EXPECT_EQ(Code->Text(), "0");
    EXPECT_EQ(Simulator.Peek(DATA_378), 0);
    ExpectLogLines({0});
}

TEST_F(OutputCode, TheLogKeepsItsNewestLinesAndNeverStopsAWrite) {
    const int bound = Log->maximumBlockCount();
    ASSERT_GT(bound, 0);
    // Alternates between two codes so that every step is a real change; setting an equal value
    // would neither write nor log.
    for (int i = 0; i < bound + 10; ++i) Slider->setValue(i % 2 == 0 ? 10 : 11);
    Form->FlushLog();
    EXPECT_EQ(Log->blockCount(), bound);
    // The box dropped its oldest lines, but the port got a write for each of the changes.
    EXPECT_EQ(Simulator.Writes().size(), std::size_t(bound + 10));
    EXPECT_TRUE(LineFor(Slider->value()).match(LogLines().constLast()).hasMatch());
}

}  // namespace
