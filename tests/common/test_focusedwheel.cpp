// The wheel over a value box: the box's value only while it has the focus;
// otherwise the scrolling area that holds it, or nothing.
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "focusedwheel.h"

namespace {

// One notch down at the widget's centre, as a mouse sends it; whether
// anything took it.
bool TurnWheelDown(QWidget* widget) {
    const QPointF centre = QRectF(widget->rect()).center();
    QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
    return wheel.isAccepted();
}

// A column of boxes taller than the area that scrolls it, each box the only
// one of its kind, with a value that a wheel notch down would lower.
class FocusedWheel : public ::testing::Test {
protected:
    FocusedWheel() {
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        Spin = new QSpinBox;
        Spin->setRange(0, 100);
        Spin->setValue(50);
        Number = new QDoubleSpinBox;
        Number->setRange(0, 10);
        Number->setValue(5);
        Choice = new QComboBox;
        Choice->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        Choice->setCurrentIndex(1);
        for (QWidget* box : std::initializer_list<QWidget*>{Spin, Number, Choice}) {
            layout->addWidget(box);
            layout->addSpacing(300);
        }
        Area.setWidget(column);
        Area.setWidgetResizable(true);
        Area.resize(200, 150);
        TFocusedWheel::GuardBoxes(&Area);
        Area.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Area));
    }

    QString Values() const {
        return QStringLiteral("%1 %2 %3").arg(Spin->value()).arg(Number->value()).arg(Choice->currentIndex());
    }

    QScrollArea Area;
    QSpinBox* Spin = nullptr;
    QDoubleSpinBox* Number = nullptr;
    QComboBox* Choice = nullptr;
};

TEST_F(FocusedWheel, OverABoxWithoutTheFocusScrollsTheColumnAndChangesNothing) {
    // The window gives its first box the focus when it is activated.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    const QString before = Values();
    for (QWidget* box : std::initializer_list<QWidget*>{Spin, Number, Choice}) {
        SCOPED_TRACE(box->metaObject()->className());
        Area.verticalScrollBar()->setValue(0);
        TurnWheelDown(box);
        EXPECT_GT(Area.verticalScrollBar()->value(), 0);
        EXPECT_EQ(Values(), before);
        // The wheel gives no box the focus.
        EXPECT_FALSE(box->hasFocus());
        EXPECT_EQ(box->focusPolicy(), Qt::StrongFocus);
    }
}

TEST_F(FocusedWheel, OverTheFocusedBoxChangesItsValueAndScrollsNothing) {
    Area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Area));
    struct TCase {
        QWidget* Box;
        std::function<QString()> Value;
    };
    for (const TCase& c : {TCase{Spin, [this] { return QString::number(Spin->value()); }},
                           TCase{Number, [this] { return QString::number(Number->value()); }},
                           TCase{Choice, [this] { return QString::number(Choice->currentIndex()); }}}) {
        SCOPED_TRACE(c.Box->metaObject()->className());
        c.Box->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(c.Box->hasFocus());
        Area.verticalScrollBar()->setValue(0);
        const QString before = c.Value();
        TurnWheelDown(c.Box);
        EXPECT_NE(c.Value(), before);
        EXPECT_EQ(Area.verticalScrollBar()->value(), 0);
    }
    // The keys still change a focused box, as ever.
    Spin->setFocus(Qt::TabFocusReason);
    const int before = Spin->value();
    QTest::keyClick(Spin, Qt::Key_Up);
    EXPECT_EQ(Spin->value(), before + 1);
}

TEST(FocusedWheelOutsideAScrollArea, LeavesTheEventToTheWindowAndTheValueAsItWas) {
    QWidget window;
    auto* box = new QSpinBox(&window);
    box->setValue(7);
    TFocusedWheel::Guard(box);
    window.show();
    EXPECT_FALSE(TurnWheelDown(box));
    EXPECT_EQ(box->value(), 7);
}

}  // namespace
