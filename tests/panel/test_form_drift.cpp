// The drift display: the drift text and the bar against the reference, its
// place in the log, and the report of a reference that is not usable.
//
// The handler is called directly, as its timer would call it.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <ostream>

#include <gtest/gtest.h>

#include "errorbox.h"
#include "form_fixture.h"

namespace {

const QString NOT_AN_INTEGER = QStringLiteral("'' is not a valid integer value.");
const QString OUT_OF_RANGE = QStringLiteral("Value must be between 1 and 2147483647.");

class Drift : public form_test::FormFixture<> {
protected:
    // The reference is set by each test, not captured by its first change of
    // the code. Not in the constructor: SetUp runs only once every control
    // has been found.
    void SetUp() override { TForm1::SetTag(Code, 1); }

    void Show(const char* reference, int code) {
        Code->SetValue(code);
        Reference->setText(QString::fromLatin1(reference));
        Tick();
    }

    void Tick() { Invoke("Timer4Timer"); }

    // The display as the last good tick left it: reference 128, code 131.
    void ExpectLastGoodDisplay() {
        EXPECT_EQ(DriftText->text(), "  + 3");
        EXPECT_EQ(Gauge->MaxValue(), 128);
        EXPECT_EQ(Gauge->Progress(), 3);
    }
};

struct DriftCase {
    const char* Reference;
    int Code;
    const char* Text;
    int MaxValue;
    int Progress;
    int Percent;
};

void PrintTo(const DriftCase& c, std::ostream* out) { *out << "reference " << c.Reference << ", code " << c.Code; }

class DriftDisplay : public Drift, public ::testing::WithParamInterface<DriftCase> {};

TEST_P(DriftDisplay, ShowsTheSignedDriftAndItsShareOfTheReference) {
    const DriftCase& c = GetParam();
    Gauge->SetProgress(50);
    Show(c.Reference, c.Code);
    EXPECT_EQ(DriftText->text().toStdString(), c.Text);
    EXPECT_EQ(Gauge->MaxValue(), c.MaxValue);
    EXPECT_EQ(Gauge->Progress(), c.Progress);
    EXPECT_EQ(Gauge->PercentDone(), c.Percent);
    EXPECT_TRUE(OpenBoxes().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriftDisplay,
    ::testing::Values(DriftCase{"128", 131, "  + 3", 128, 3, 2}, DriftCase{"128", 128, "    0", 128, 0, 0},
                      DriftCase{"0", 5, "  + 5", 0, 0, 0}, DriftCase{"100", 0, "  - 100", 100, 100, 100},
                      DriftCase{"10", 200, "  + 190", 10, 10, 100}, DriftCase{"$80", 120, "  - 8", 128, 8, 6},
                      DriftCase{"  2147483647", 0, "  - 2147483647", 2147483647, 2147483647, 100}));

TEST_F(Drift, WithAutoOffTheDisplayKeepsItsLastState) {
    Show("128", 131);
    Auto->setChecked(false);
    Code->SetValue(140);
    Reference->setText(QString());
    Tick();
    ExpectLastGoodDisplay();
    EXPECT_TRUE(OpenBoxes().isEmpty());
    // The log goes on quoting the drift as shown.
    EXPECT_TRUE(LogText().endsWith(QStringLiteral("код  140  дрейф  + 3")));
}

TEST_F(Drift, TheLogQuotesTheDriftShownBeforeTheStep) {
    Show("128", 128);
    Form->FlushLog();
    Log->clear();
    SetLines(lpt::SensorStatus(lpt::TSensorState::StepUp));
    ASSERT_NO_FATAL_FAILURE(Invoke("Timer2Timer"));
    EXPECT_TRUE(LineFor(129, QStringLiteral("    0")).match(LogText()).hasMatch()) << LogText().toStdString();
    Tick();
    EXPECT_EQ(DriftText->text(), "  + 1");
}

TEST_F(Drift, AnUnconvertibleReferenceIsReportedOnceAndClearsWhenCorrected) {
    Show("128", 131);
    Reference->setText(QString());
    Tick();

    QList<QMessageBox*> boxes = OpenBoxes();
    ASSERT_EQ(boxes.size(), 1);
    QMessageBox* box = boxes.front();
    EXPECT_EQ(box->text(), NOT_AN_INTEGER);
    EXPECT_EQ(box->windowTitle(), ApplicationTitle());
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    // The user may be typing into the reference field: the box must neither
    // take the keyboard from it (the offscreen platform focuses every window
    // it shows, so only the request can be seen here) nor hide it.
    EXPECT_TRUE(box->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_FALSE(box->frameGeometry().intersects(Form->frameGeometry()));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(Form->isEnabled());
    ExpectLastGoodDisplay();

    for (int i = 0; i < 200; ++i) Tick();
    EXPECT_EQ(OpenBoxes(), QList<QMessageBox*>{box});
    ExpectLastGoodDisplay();

    Reference->setText(QStringLiteral("130"));
    Tick();
    EXPECT_TRUE(OpenBoxes().isEmpty());
    EXPECT_EQ(DriftText->text(), "  + 1");
    EXPECT_EQ(Gauge->MaxValue(), 130);
    EXPECT_EQ(Gauge->Progress(), 1);
}

TEST_F(Drift, ANegativeReferenceIsReportedWithTheGaugesRange) {
    Show("128", 131);
    Reference->setText(QStringLiteral("-5"));
    for (int i = 0; i < 50; ++i) Tick();
    const QList<QMessageBox*> boxes = OpenBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.front()->text(), OUT_OF_RANGE);
    ExpectLastGoodDisplay();

    Reference->setText(QStringLiteral("0"));
    Tick();
    EXPECT_TRUE(OpenBoxes().isEmpty());
    EXPECT_EQ(DriftText->text(), "  + 131");
}

TEST_F(Drift, AnotherErrorReplacesTheTextOfTheOpenBox) {
    Show("128", 131);
    Reference->setText(QString());
    Tick();
    const QList<QMessageBox*> first = OpenBoxes();
    ASSERT_EQ(first.size(), 1);

    Reference->setText(QStringLiteral("12a"));
    Tick();
    EXPECT_EQ(OpenBoxes(), first);
    EXPECT_EQ(first.front()->text(), "'12a' is not a valid integer value.");

    Reference->setText(QStringLiteral("-1"));
    Tick();
    EXPECT_EQ(OpenBoxes(), first);
    EXPECT_EQ(first.front()->text(), OUT_OF_RANGE);
}

TEST_F(Drift, ABoxTheUserClosedStaysClosedWhileTheSameErrorLasts) {
    Show("128", 131);
    Reference->setText(QString());
    Tick();
    ASSERT_EQ(OpenBoxes().size(), 1);
    OpenBoxes().front()->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(OpenBoxes().isEmpty());

    for (int i = 0; i < 50; ++i) Tick();
    EXPECT_TRUE(OpenBoxes().isEmpty());
    ExpectLastGoodDisplay();

    Reference->setText(QStringLiteral("-1"));
    Tick();
    ASSERT_EQ(OpenBoxes().size(), 1);
    EXPECT_EQ(OpenBoxes().front()->text(), OUT_OF_RANGE);

    // Once corrected, the same error is new again.
    Reference->setText(QStringLiteral("128"));
    Tick();
    EXPECT_TRUE(OpenBoxes().isEmpty());
    Reference->setText(QStringLiteral("-1"));
    Tick();
    EXPECT_EQ(OpenBoxes().size(), 1);
}

}  // namespace
