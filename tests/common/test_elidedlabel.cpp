// The status label: a long text is cut to the room it has and never widens
// its window; the whole text is in the label and its tooltip.
#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

#include "elidedlabel.h"
#include "run_events.h"

namespace {

// A row as the windows have it: the status, then a button that must stay
// in view.
class ElidedLabel : public ::testing::Test {
protected:
    ElidedLabel() {
        auto* row = new QHBoxLayout(&Window);
        Status = new TElidedLabel;
        Status->setToolTip(QStringLiteral("what the line says"));
        row->addWidget(Status);
        row->addWidget(new QPushButton(QStringLiteral("Save CSV…")));
        Window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
        Window.resize(Window.minimumSizeHint().width() + 150, Window.height());
        test_events::RunEventsFor(20);
    }

    QWidget Window;
    TElidedLabel* Status = nullptr;
};

TEST_F(ElidedLabel, ALongTextChangesNeitherTheWindowsLeastSizeNorItsSize) {
    const QSize least = Window.minimumSizeHint();
    const QSize size = Window.size();
    const QString path = QStringLiteral("/home/student/ivanov-petrov-group3-lab2-lag50-and-more-words.csv");
    Status->setText(QStringLiteral("Rows written: 12345, file ") + path);
    test_events::RunEventsFor(20);
    EXPECT_EQ(Window.minimumSizeHint(), least);
    EXPECT_EQ(Window.minimumSize().width(), least.width());
    EXPECT_EQ(Window.size(), size);
    EXPECT_LE(Status->geometry().right(), Window.rect().right());

    // Cut in the middle: the head and the tail of the text are shown.
    ASSERT_TRUE(Status->IsElided());
    const QString shown = Status->ShownText();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Rows"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".csv"))) << shown.toStdString();
    EXPECT_LE(Status->fontMetrics().horizontalAdvance(shown), Status->contentsRect().width());
    EXPECT_EQ(Status->text(), QStringLiteral("Rows written: 12345, file ") + path);
}

TEST_F(ElidedLabel, TheTooltipOfACutTextHoldsAllOfItAndTheLabelsOwnHint) {
    const QString text = QStringLiteral("Rows written: 1, file ") + QString(300, u'x') + QStringLiteral(".csv");
    Status->setText(text);
    test_events::RunEventsFor(20);
    ASSERT_TRUE(Status->IsElided());
    const QPoint centre = Status->rect().center();
    QHelpEvent help(QEvent::ToolTip, centre, Status->mapToGlobal(centre));
    QApplication::sendEvent(Status, &help);
    EXPECT_EQ(QToolTip::text(), text + QStringLiteral("\nwhat the line says"));
    QToolTip::hideText();

    // A short text is shown whole.
    Status->setText(QStringLiteral("Saved"));
    EXPECT_FALSE(Status->IsElided());
    EXPECT_EQ(Status->ShownText(), QStringLiteral("Saved"));
}

}  // namespace
