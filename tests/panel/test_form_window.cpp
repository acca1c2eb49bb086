// The window as built: its controls, start values, the port list, the port
// choice, the start-up error and its hints, the notice when no port answers,
// the About box, the hint colour and shutdown.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <functional>
#include <memory>

#include <ostream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "exitstatus.h"
#include "gauge.h"
#include "lampbutton.h"
#include "modal_box.h"
#include "porterror.h"
#include "portmap.h"
#include "simulator.h"
#include "spinedit.h"
#include "unit1.h"

#ifdef __linux__
#include "fake_kernel.h"
#include "platform_linux.h"
#endif

namespace {

using test_boxes::ModalBoxWatch;

// The search covers the whole object tree below the form, so a control nested in a group box is
// found by name alone. The result is null when no object has both that name and a type castable to
// T, hence the null checks before parametrised lookups. The form keeps ownership.
template <typename T>
T* Find(const QObject& form, const char* name) {
    return form.findChild<T*>(QString::fromLatin1(name));
}

// Runs the main loop and returns the status it ended with; a loop that
// does not end by itself within 5 s ends with a status no exit path of the
// program uses.
int MainLoopExitStatus() {
    // If the loop hangs, the caller's comparison with the expected exit status fails and shows 99,
    // instead of the test run blocking for good.
    constexpr int HUNG_EXIT_STATUS = 99;
    // The guard timer is local, so it is destroyed on return and its timeout cannot end a main
    // loop that a later test starts.
    QTimer hang;
    hang.setSingleShot(true);
    QObject::connect(&hang, &QTimer::timeout, [] { QCoreApplication::exit(HUNG_EXIT_STATUS); });
    hang.start(5000);
    return QCoreApplication::exec();
}

// One combination of answering ports and the list it must produce. Items is in the order of the
// combo box: $3BC, $378, $278.
struct Presence {
    bool Port3BC;
    bool Port378;
    bool Port278;
    QStringList Items;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as the type. Without it a failing case would be reported as a dump of the struct's
// bytes.
void PrintTo(const Presence& c, std::ostream* out) {
    *out << "ports " << (c.Port3BC ? "3BC " : "") << (c.Port378 ? "378 " : "") << (c.Port278 ? "278" : "");
}

class PortList : public ::testing::TestWithParam<Presence> {};

TEST_P(PortList, HoldsThePortsFoundAndSelectsTheFirst) {
    lpt::TLptSimulator simulator;
    // The presence flags have to be set before the window is built, because its constructor probes
    // the ports and fills the list from what answers.
    simulator.SetPortPresent(lpt::LPT_BASE_3BC, GetParam().Port3BC);
    simulator.SetPortPresent(lpt::LPT_BASE_378, GetParam().Port378);
    simulator.SetPortPresent(lpt::LPT_BASE_278, GetParam().Port278);
    TForm1 form(simulator);

    auto* combo = Find<QComboBox>(form, "ComboBox1");
    ASSERT_NE(combo, nullptr);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    // Joining both lists into one string makes a mismatch print as readable text, and it checks
    // the number of entries and their order at the same time.
    EXPECT_EQ(items.join(' ').toStdString(), GetParam().Items.join(' ').toStdString());
    // value(0) gives an empty string for an empty list instead of asserting, so this line also
    // covers the case with no port, where the box must show no text. The index is then -1.
    EXPECT_EQ(combo->currentText(), GetParam().Items.value(0));
    EXPECT_EQ(combo->currentIndex(), GetParam().Items.isEmpty() ? -1 : 0);
}

// The first row leaves out $3BC, so $378 moves up and is the one selected; with all three present
// it is $3BC. The last row expects an empty list and index -1.
INSTANTIATE_TEST_SUITE_P(Probes, PortList,
                         ::testing::Values(Presence{false, true, true, {"$378", "$278"}},
                                           Presence{true, true, true, {"$3BC", "$378", "$278"}},
                                           Presence{true, false, false, {"$3BC"}}, Presence{false, false, false, {}}));

// Text is what the combo box shows; Base is the address at which the code must then arrive.
struct Choice {
    const char* Text;
    std::uint16_t Base;
};

void PrintTo(const Choice& c, std::ostream* out) { *out << '"' << c.Text << "\" selects " << std::hex << c.Base; }

class PortChoice : public ::testing::TestWithParam<Choice> {};

// The choice is the combo box's text compared exactly: anything but the
// first two names, in their exact case, means the port at 0x278.
TEST_P(PortChoice, SendsTheCodeToThePortNamedExactly) {
    lpt::TLptSimulator simulator;
    TForm1 form(simulator);
    // Setting the edit text puts arbitrary text in the box without choosing an entry from the
    // list, which is how texts that are no port name get there.
    Find<QComboBox>(form, "ComboBox1")->setEditText(QString::fromLatin1(GetParam().Text));
    // Building the window has already written to the ports while probing. Those writes are dropped
    // here so that the comparison below sees just the ones caused by the new code.
    simulator.ClearWrites();

    // The value must differ from the starting 128, or nothing would change and no write would
    // follow. Comparing the whole list of writes also proves that the code goes out once and to no
    // other address.
    Find<TSpinEdit>(form, "SpinEdit1")->SetValue(77);

    const std::vector<lpt::TLptSimulator::TRegisterWrite> expected{{GetParam().Base, 77}};
    EXPECT_EQ(simulator.Writes(), expected);
}

// "$3bc" differs in case and "$378 " by a trailing space, so both fall through to 0x278, as the
// empty text does. A comparison that trimmed or ignored case would break these rows.
INSTANTIATE_TEST_SUITE_P(Texts, PortChoice,
                         ::testing::Values(Choice{"$3BC", 0x3BC}, Choice{"$378", 0x378}, Choice{"$278", 0x278},
                                           Choice{"$3bc", 0x278}, Choice{"$378 ", 0x278}, Choice{"", 0x278},
                                           Choice{"<...>", 0x278}));

// Class is compared with the exact class name from the meta-object, so a subclass declared with
// its own Q_OBJECT would not match. Geometry is relative to the control named in Parent, not to
// the window.
struct Place {
    const char* Name;
    const char* Class;
    const char* Parent;
    QRect Geometry;
};

void PrintTo(const Place& c, std::ostream* out) { *out << c.Name; }

// One window for all the checks of its state at start.
class FormAtStart : public ::testing::Test {
protected:
    // A widget cannot be built before the QApplication exists, so the window is created here and
    // not as a static object. GoogleTest calls this once for each suite, and each instantiation of
    // a parametrised suite counts as one; the tests within a suite share the window, so they must
    // only read it.
    static void SetUpTestSuite() { Form = std::make_unique<TForm1>(Simulator); }
    // Destroying the window with its suite keeps it from surviving until static destruction, after
    // main has returned.
    static void TearDownTestSuite() { Form.reset(); }
    static lpt::TLptSimulator Simulator;
    static std::unique_ptr<TForm1> Form;
};

// Statics of one source file are destroyed in reverse order of definition. With the simulator
// defined first, it outlives the pointer to the window that was built on it.
lpt::TLptSimulator FormAtStart::Simulator;
std::unique_ptr<TForm1> FormAtStart::Form;

class ControlPlace : public FormAtStart, public ::testing::WithParamInterface<Place> {};

TEST_P(ControlPlace, IsWhereTheWindowPutsIt) {
    // Looking for a plain QWidget finds the control whatever its class is, so a control of the
    // wrong class is reported by the class comparison below and not as missing.
    const auto* control = Find<QWidget>(*Form, GetParam().Name);
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(control->metaObject()->className(), GetParam().Class);
    EXPECT_EQ(control->parentWidget()->objectName(), QString::fromLatin1(GetParam().Parent));
    EXPECT_EQ(control->geometry(), GetParam().Geometry);
}

// SpeedButton3 and SpeedButton4 have the same rectangle, so what the user sees there depends on
// whether the upper one is hidden. CheckBox2 belongs to Panel1 but lies over GroupBox2: its 128,
// 91 is 56, 61 in the group box's own coordinates, in the row of CheckBox1 and the radio buttons.
INSTANTIATE_TEST_SUITE_P(Controls, ControlPlace,
                         ::testing::Values(Place{"Panel1", "QFrame", "TForm1", {0, 0, 291, 238}},
                                           Place{"Label1", "QLabel", "Panel1", {73, 9, 73, 13}},
                                           Place{"Label2", "QLabel", "Panel1", {152, 9, 90, 13}},
                                           Place{"SpeedButton3", "TLampButton", "Panel1", {251, 8, 17, 17}},
                                           Place{"SpeedButton4", "TLampButton", "Panel1", {251, 8, 17, 17}},
                                           Place{"ComboBox1", "QComboBox", "Panel1", {7, 5, 57, 21}},
                                           Place{"GroupBox1", "QGroupBox", "Panel1", {9, 30, 57, 194}},
                                           Place{"TrackBar1", "QSlider", "GroupBox1", {14, 16, 33, 175}},
                                           Place{"GroupBox2", "QGroupBox", "Panel1", {72, 30, 205, 193}},
                                           Place{"Gauge1", "TGauge", "GroupBox2", {39, 82, 125, 15}},
                                           Place{"SpeedButton1", "TLampButton", "GroupBox2", {10, 81, 17, 17}},
                                           Place{"SpeedButton2", "TLampButton", "GroupBox2", {175, 81, 17, 18}},
                                           Place{"Label3", "QLabel", "GroupBox2", {8, 16, 121, 13}},
                                           Place{"Label4", "QLabel", "GroupBox2", {145, 16, 35, 13}},
                                           Place{"Label5", "QLabel", "GroupBox2", {29, 78, 7, 20}},
                                           Place{"Label6", "QLabel", "GroupBox2", {165, 79, 9, 20}},
                                           Place{"SpeedButton5", "QToolButton", "GroupBox2", {181, 14, 15, 17}},
                                           Place{"Label7", "QLabel", "GroupBox2", {25, 101, 119, 13}},
                                           Place{"SpinEdit1", "TSpinEdit", "GroupBox2", {8, 32, 60, 22}},
                                           Place{"SpinEdit2", "TSpinEdit", "GroupBox2", {73, 32, 60, 22}},
                                           Place{"RadioButton1", "QRadioButton", "GroupBox2", {101, 60, 45, 17}},
                                           Place{"RadioButton2", "QRadioButton", "GroupBox2", {148, 60, 52, 17}},
                                           Place{"RichEdit1", "QPlainTextEdit", "GroupBox2", {8, 119, 188, 65}},
                                           Place{"CheckBox1", "QCheckBox", "GroupBox2", {8, 60, 57, 17}},
                                           Place{"Edit1", "QLineEdit", "GroupBox2", {149, 102, 26, 15}},
                                           Place{"Edit2", "QLineEdit", "GroupBox2", {136, 32, 58, 21}},
                                           Place{"CheckBox2", "QCheckBox", "Panel1", {128, 91, 39, 15}}));

// Property is a Qt property name looked up at run time. An unknown name yields an invalid variant,
// whose string is empty, so a misspelt one fails wherever some text is expected.
struct Text {
    const char* Name;
    const char* Property;
    const char* Value;
};

void PrintTo(const Text& c, std::ostream* out) { *out << c.Name << '.' << c.Property; }

class ControlText : public FormAtStart, public ::testing::WithParamInterface<Text> {};

TEST_P(ControlText, ReadsAsDesigned) {
    const auto* control = Find<QWidget>(*Form, GetParam().Name);
    ASSERT_NE(control, nullptr);
    // The expected texts hold Cyrillic letters as UTF-8, so they are decoded as such here; the
    // Latin-1 conversion used for the object names would garble them.
    EXPECT_EQ(control->property(GetParam().Property).toString(), QString::fromUtf8(GetParam().Value));
}

// Spaces count in these comparisons: the trailing one in "Выбрать порт " and the leading and inner
// ones of Label3 belong to the captions. Trimming a row makes it fail.
INSTANTIATE_TEST_SUITE_P(
    Captions, ControlText,
    ::testing::Values(Text{"Label1", "text", "Выбрать порт "}, Text{"Label2", "text", "Контр. кода  : 000"},
                      Text{"GroupBox1", "title", "Вых код"}, Text{"GroupBox2", "title", "Настройка "},
                      Text{"Label3", "text", " Уст. кода     Скор. авто"}, Text{"Label4", "text", "Дрейф"},
                      Text{"Label5", "text", "-"}, Text{"Label6", "text", "+"}, Text{"SpeedButton5", "text", "?"},
                      Text{"Label7", "text", "Автоподстройка кода  :"}, Text{"RadioButton1", "text", "Имп."},
                      Text{"RadioButton2", "text", "Непр."}, Text{"CheckBox1", "text", "Авто"},
                      Text{"CheckBox2", "text", "Log"}, Text{"Edit1", "text", "128"}, Text{"Edit2", "text", "000"},
                      Text{"RichEdit1", "plainText", ""}));

// The same test class is instantiated several times with different prefixes; the prefix keeps the
// test names apart. The two lamps that share one place carry the same hint, so the text does not
// depend on which of them is on top.
INSTANTIATE_TEST_SUITE_P(Hints, ControlText,
                         ::testing::Values(Text{"SpeedButton3", "toolTip", "Конроль готовновности датчиков"},
                                           Text{"SpeedButton4", "toolTip", "Конроль готовновности датчиков"},
                                           Text{"ComboBox1", "toolTip", "Адрес текущего базового порта LPT"},
                                           Text{"TrackBar1", "toolTip", "Установка выходного кода (к ЦАП)"},
                                           Text{"Gauge1", "toolTip", "Величина дрейфа в %"},
                                           Text{"SpeedButton1", "toolTip", "Индикатор лог. \"0\"  Pin11"},
                                           Text{"SpeedButton2", "toolTip", "Индикатор лог. \"0\"  Pin10"},
                                           Text{"SpeedButton5", "toolTip", "О программе"},
                                           Text{"SpinEdit1", "toolTip", "Установка выходного кода (к ЦАП)"},
                                           Text{"SpinEdit2", "toolTip", "Скорость (величина) автоподстройки"},
                                           Text{"RadioButton1", "toolTip", "Автоподстройка по одиночному импульсу"},
                                           Text{"RadioButton2", "toolTip", "Непрерывная подстройка"},
                                           Text{"CheckBox1", "toolTip", "Вкл. автоподстройку"},
                                           Text{"Edit2", "toolTip", "Дрейф кода (по командах датчиков)"},
                                           Text{"CheckBox2", "toolTip", "Вести LOG"}));

// The glyph property reads back as the resource path of the picture, so these rows check which
// picture is assigned and not how it is drawn.
INSTANTIATE_TEST_SUITE_P(Glyphs, ControlText,
                         ::testing::Values(Text{"SpeedButton1", "glyph", ":/lamp_red.xpm"},
                                           Text{"SpeedButton2", "glyph", ":/lamp_red.xpm"},
                                           Text{"SpeedButton3", "glyph", ":/lamp_green.xpm"},
                                           Text{"SpeedButton4", "glyph", ":/lamp_red.xpm"}));

// Equal minimum and maximum sizes are what make the window impossible to resize. The fixture does
// not call show, so the position compared is the one the window asked for, before a window manager
// might move it.
TEST_F(FormAtStart, WindowHasItsCaptionSizeAndPlace) {
    EXPECT_EQ(Form->windowTitle(), " Zarnovik     Torvesk");
    EXPECT_EQ(Form->minimumSize(), QSize(291, 238));
    EXPECT_EQ(Form->maximumSize(), QSize(291, 238));
    EXPECT_EQ(Form->pos(), QPoint(202, 99));
    EXPECT_FALSE(Form->windowIcon().isNull());
}

// pixelSize() returns -1 for a font given in points, so these checks also prove that the sizes are
// set in pixels and do not follow the screen's resolution.
TEST_F(FormAtStart, FontsArePixelSizedAtTheDesignHeights) {
    EXPECT_EQ(Form->font().pixelSize(), 11);
    // families() returns the names that were requested, not the font the system picked, so the
    // check holds on machines where this font is not installed.
    EXPECT_EQ(Form->font().families().value(0), "MS Sans Serif");
    EXPECT_EQ(Find<QLabel>(*Form, "Label1")->font().pixelSize(), 11);
    EXPECT_EQ(Find<QLabel>(*Form, "Label7")->font().pixelSize(), 11);
    EXPECT_EQ(Find<QLabel>(*Form, "Label5")->font().pixelSize(), 16);
    EXPECT_TRUE(Find<QLabel>(*Form, "Label5")->font().bold());
    EXPECT_EQ(Find<QLabel>(*Form, "Label6")->font().pixelSize(), 16);
    EXPECT_FALSE(Find<QLabel>(*Form, "Label6")->font().bold());
}

// The values here tie in with other checks: the slider covers the same 0 to 255 as the code field
// and starts at the same 128, and the 1000 in SpinEdit2 is also the starting interval of Timer2
// and Timer3.
TEST_F(FormAtStart, ControlsStartWithTheirDesignedValues) {
    const auto* code = Find<TSpinEdit>(*Form, "SpinEdit1");
    EXPECT_EQ(code->Value(), 128);
    EXPECT_EQ(code->MinValue(), 0);
    EXPECT_EQ(code->MaxValue(), 255);
    EXPECT_EQ(code->Increment(), 1);
    const auto* speed = Find<TSpinEdit>(*Form, "SpinEdit2");
    EXPECT_EQ(speed->Value(), 1000);
    EXPECT_EQ(speed->MinValue(), 1);
    EXPECT_EQ(speed->MaxValue(), 999999);

    const auto* slider = Find<QSlider>(*Form, "TrackBar1");
    EXPECT_EQ(slider->orientation(), Qt::Vertical);
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 255);
    EXPECT_EQ(slider->value(), 128);
    EXPECT_EQ(slider->singleStep(), 1);
    EXPECT_EQ(slider->pageStep(), 2);
    EXPECT_EQ(slider->tickInterval(), 14);
    EXPECT_EQ(slider->tickPosition(), QSlider::TicksRight);

    EXPECT_TRUE(Find<QCheckBox>(*Form, "CheckBox1")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(*Form, "CheckBox2")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(*Form, "RadioButton1")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(*Form, "RadioButton2")->isChecked());
    // A lamp shows its state through the enabled flag: disabled is dark, enabled is lit.
    for (const char* lamp : {"SpeedButton1", "SpeedButton2", "SpeedButton3"}) {
        EXPECT_FALSE(Find<TLampButton>(*Form, lamp)->isEnabled()) << lamp;
    }
    // The red lamp over the green one is lit whenever it is shown.
    EXPECT_TRUE(Find<TLampButton>(*Form, "SpeedButton4")->isEnabled());
    // isHidden() reads the control's own flag. isVisible() would be false for any child of a
    // window that is not shown, and so could not tell the two lamps apart.
    EXPECT_TRUE(Find<TLampButton>(*Form, "SpeedButton4")->isHidden());
    EXPECT_FALSE(Find<TLampButton>(*Form, "SpeedButton3")->isHidden());
    EXPECT_FALSE(Find<QLineEdit>(*Form, "Edit1")->hasFrame());
    EXPECT_FALSE(Find<QPlainTextEdit>(*Form, "RichEdit1")->isReadOnly());
    EXPECT_EQ(Find<TGauge>(*Form, "Gauge1")->MaxValue(), 255);
    EXPECT_EQ(Find<TGauge>(*Form, "Gauge1")->Progress(), 0);
}

// As the window reads: the port box, the slider's column, then the
// settings row by row, left to right, and the log box last.
TEST_F(FormAtStart, TabOrderFollowsTheReadingOrder) {
    // The list must name the controls in the order of the focus chain, starting from the one the
    // walk below begins with. CheckBox2 stands among the controls of GroupBox2 although its parent
    // is Panel1, so the order cannot be derived from the parent relations.
    const QStringList expected{"ComboBox1", "TrackBar1",    "SpinEdit1",    "SpinEdit2", "Edit2",    "CheckBox1",
                               "CheckBox2", "RadioButton1", "RadioButton2", "Edit1",     "RichEdit1"};
    QWidget* control = Find<QWidget>(*Form, "ComboBox1");
    QStringList order;
    for (int i = 0; i < expected.size(); ++i) {
        order << control->objectName();
        // Skip what takes no focus from the Tab key, and the inner editors
        // of the composite controls.
        do {
            // The focus chain is a ring that also holds labels, frames and the parts inside spin
            // boxes and the log box. Since it has no end, a window with too few tab stops would
            // wrap round and repeat names, which the comparison then reports, and no null pointer
            // is reached.
            control = control->nextInFocusChain();
        } while (!(control->focusPolicy() & Qt::TabFocus) || control->objectName().isEmpty() ||
                 control->objectName().startsWith("qt_"));
    }
    EXPECT_EQ(order.join(' ').toStdString(), expected.join(' ').toStdString());
}

// The starting state expected of one timer. Interval is in milliseconds and is checked for stopped
// timers too, since it is what they will run with once started.
struct TimerStart {
    const char* Name;
    int Interval;
    bool Active;
};

void PrintTo(const TimerStart& c, std::ostream* out) { *out << c.Name; }

class TimerAtStart : public FormAtStart, public ::testing::WithParamInterface<TimerStart> {};

TEST_P(TimerAtStart, HasItsIntervalAndState) {
    const auto* timer = Find<QTimer>(*Form, GetParam().Name);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), GetParam().Interval);
    EXPECT_EQ(timer->isActive(), GetParam().Active);
    // Qt's default timer type is coarse and may be off by about five percent of the interval; a
    // precise timer aims at millisecond accuracy.
    EXPECT_EQ(timer->timerType(), Qt::PreciseTimer);
}

// Timer3 is the one timer not running at start, though it already has the period of Timer2.
INSTANTIATE_TEST_SUITE_P(Timers, TimerAtStart,
                         ::testing::Values(TimerStart{"Timer1", 1, true}, TimerStart{"Timer2", 1000, true},
                                           TimerStart{"Timer3", 1000, false}, TimerStart{"Timer4", 1, true}));

// The names cover both widgets and timers, so the lookup uses their common base QObject. A control
// without the property would return an invalid variant, which is not equal to QVariant(0), so the
// test also proves that the property exists.
TEST_F(FormAtStart, EveryTagStartsAtZero) {
    for (const char* name : {"SpinEdit1", "SpinEdit2", "TrackBar1", "Edit1", "Timer1", "Timer3", "CheckBox1"}) {
        const QObject* control = Find<QObject>(*Form, name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(control->property("Tag"), QVariant(0)) << name;
    }
}

TEST(FormStart, WritesNothingToThePortBeyondTheProbes) {
    lpt::TLptSimulator simulator;
    // A recognisable byte is left in the data register before the window exists. Probing
    // overwrites the register for a moment, and the checks below require this byte to be back
    // afterwards, so that starting the program does not change what is connected to the port.
    simulator.PortOut(lpt::LPT_BASE_378, 0x5A);
    TForm1 form(simulator);
    EXPECT_EQ(simulator.Peek(lpt::LPT_BASE_378), 0x5A);
    // The last write to the port is the probe's restore.
    const auto& writes = simulator.Writes();
    // Searching from the end finds the most recent write to the data register and passes over
    // later writes to other addresses. The result has to be checked against rend() before it is
    // dereferenced.
    const auto last = std::find_if(writes.rbegin(), writes.rend(),
                                   [](const auto& write) { return write.IoAddress == lpt::LPT_BASE_378; });
    ASSERT_NE(last, writes.rend());
    EXPECT_EQ(last->Value, 0x5A);
    EXPECT_EQ(TForm1::Tag(Find<TSpinEdit>(form, "SpinEdit1")), 0);
    // Pending log lines are brought into the box first; otherwise an empty box could merely mean
    // that they had not been shown yet.
    form.FlushLog();
    EXPECT_TRUE(Find<QPlainTextEdit>(form, "RichEdit1")->toPlainText().isEmpty());
}

TEST(FormStart, WithoutPortAccessShowsTheErrorAndEndsWhenTheLoopStarts) {
    lpt::TLptSimulator simulator;
    simulator.SetDeviceAvailable(false);
    // The watch must exist before the window, because the box opens inside the window's
    // constructor, which does not return until the box is closed. The checks in the callback run
    // while the box is open.
    ModalBoxWatch watch([](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), "ERROR");
        EXPECT_EQ(box.text(), "Ошибка при создании объекта Lpt,  драйвер ERROR,  код = 2");
        EXPECT_EQ(box.informativeText(), LptOpenErrorHint({2, lpt::TPortFailureKind::NoDevice}));
        EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
        EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
    });

    TForm1 form(simulator);
    // Without this check the test would pass even if no box appeared, since the expectations in
    // the callback would simply not run.
    EXPECT_TRUE(watch.Seen());
    // The handler went on after the box: the list is cleared and empty.
    EXPECT_EQ(Find<QComboBox>(form, "ComboBox1")->count(), 0);
    EXPECT_EQ(Find<QComboBox>(form, "ComboBox1")->currentText(), "");

    // The constructor has only asked for the end of the program; the request takes effect once the
    // main loop runs, so the loop is started here and must stop with the start-up failure status.
    EXPECT_EQ(MainLoopExitStatus(), EXIT_START_FAILED);
}

TEST(FormStart, ErrorTextShowsTheValueUnsigned) {
    // The value is the largest 32-bit number. Formatted through a signed type it would read -1.
    EXPECT_EQ(LptOpenErrorText(4294967295u), "Ошибка при создании объекта Lpt,  драйвер ERROR,  код = 4294967295");
}

using lpt::TPortFailureKind;

// Every kind a backend classifies, as the window words it.
const TPortFailureKind ALL_KINDS[] = {TPortFailureKind::Unknown,
                                      TPortFailureKind::NoDevice,
                                      TPortFailureKind::NoPort,
                                      TPortFailureKind::NoRights,
                                      TPortFailureKind::Busy,
                                      TPortFailureKind::DriverMissing,
                                      TPortFailureKind::NoAdministrator,
                                      TPortFailureKind::PortLibraryMissing,
                                      TPortFailureKind::PortLibraryIncomplete,
                                      TPortFailureKind::PortLibraryDriverClosed,
                                      TPortFailureKind::NodeMissing,
                                      TPortFailureKind::NotAPort};

// Mentions is a fragment that must occur somewhere in the hint, not the whole text, so the wording
// around it can change freely.
struct Hint {
    TPortFailureKind Kind;
    const char* Mentions;
};

void PrintTo(const Hint& c, std::ostream* out) { *out << "kind " << static_cast<int>(c.Kind); }

class OpenErrorHint : public ::testing::TestWithParam<Hint> {};

TEST_P(OpenErrorHint, NamesWhatToDo) {
    // The error number is 2 in each row, so the differing texts prove that the hint is chosen by
    // the kind and not by the number.
    const QString hint = LptOpenErrorHint({2, GetParam().Kind});
    EXPECT_TRUE(hint.contains(QString::fromUtf8(GetParam().Mentions))) << hint.toStdString();
}

// Each kind in ALL_KINDS has a row here. A new kind needs an entry in both places, because neither
// list is derived from the other.
INSTANTIATE_TEST_SUITE_P(Errors, OpenErrorHint,
                         ::testing::Values(Hint{TPortFailureKind::NoDevice, "ppdev"},
                                           Hint{TPortFailureKind::NoRights, "группу"},
                                           Hint{TPortFailureKind::Busy, "rmmod lp"},
                                           Hint{TPortFailureKind::DriverMissing, "ZEVIZAVE.SYS"},
                                           Hint{TPortFailureKind::NoAdministrator, "администратора"},
                                           Hint{TPortFailureKind::NoPort, "$3BC, $378, $278"},
                                           Hint{TPortFailureKind::PortLibraryMissing, "в одной папке"},
                                           Hint{TPortFailureKind::PortLibraryIncomplete, "IsInpOutDriverOpen"},
                                           Hint{TPortFailureKind::PortLibraryDriverClosed, "драйвер не открылся"},
                                           Hint{TPortFailureKind::NodeMissing, "ls /proc/sys/dev/parport"},
                                           Hint{TPortFailureKind::NotAPort, "не параллельный порт"},
                                           Hint{TPortFailureKind::Unknown, "Проверьте"}));

// The port library's hints name the file the failure concerns; where the
// driver is missing they name the library only when it could have served.
TEST(OpenErrorHints, NameThePortLibrary) {
    for (const TPortFailureKind kind : {TPortFailureKind::PortLibraryMissing, TPortFailureKind::PortLibraryIncomplete,
                                        TPortFailureKind::PortLibraryDriverClosed, TPortFailureKind::DriverMissing}) {
        lpt::TPortOpenFailure failure{126, kind};
        // Library is set apart from the braces, which give just the number and the kind. Left
        // empty, as in the last check of this test, it must produce a hint that mentions no
        // library at all.
        failure.Library = "inpoutx64.dll";
        EXPECT_TRUE(LptOpenErrorHint(failure).contains("inpoutx64.dll")) << static_cast<int>(kind);
    }
    EXPECT_FALSE(LptOpenErrorHint({2, TPortFailureKind::DriverMissing}).contains(".dll"));
}

TEST(OpenErrorHints, DifferForEveryKnownCause) {
    QStringList hints;
    for (const TPortFailureKind kind : ALL_KINDS) hints << LptOpenErrorHint({2, kind});
    // A set drops duplicates, so the sizes agree only if no two kinds share a text. A kind that
    // falls back to the wording of Unknown is caught here.
    EXPECT_EQ(QSet<QString>(hints.begin(), hints.end()).size(), hints.size());
}

TEST(FormAbout, ShowsTheTeachingNoteTheVersionTheLicenceAndTheManual) {
    lpt::TLptSimulator simulator;
    TForm1 form(simulator);
    ModalBoxWatch watch([](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), "О программе");
        EXPECT_EQ(box.icon(), QMessageBox::Information);
        EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
        EXPECT_TRUE(box.text().startsWith("Это учебный пример системы автоматического слежения."));
        EXPECT_TRUE(box.text().contains(PROJECT1_VERSION));
        // The licence and where the manual is.
        EXPECT_TRUE(box.text().contains("MIT")) << box.text().toStdString();
        EXPECT_TRUE(box.text().contains("man Project1")) << box.text().toStdString();
        EXPECT_TRUE(box.text().contains("/usr/share/doc/project1/README.md")) << box.text().toStdString();
    });
    // The click does not return until the modal box is closed, so the watch has to be in place
    // beforehand.
    Find<QAbstractButton>(form, "SpeedButton5")->click();
    EXPECT_TRUE(watch.Seen());
}

TEST(FormSimulatedMark, ShowsABadgeClearOfEveryControlAndSaysSoInTheAboutBox) {
    lpt::TLptSimulator simulator;
    TForm1 form(simulator);
    // The icon and the caption are recorded before the mark is switched on. The icon is rendered
    // to an image because QIcon offers no comparison of its own, and the same 32 by 32 size is
    // used both times so that only the picture can differ.
    const QImage plainIcon = form.windowIcon().pixmap(32, 32).toImage();
    const QString caption = form.windowTitle();
    EXPECT_EQ(form.findChild<QLabel*>("SimulatedMark"), nullptr);

    form.ShowSimulatedMark();
    form.show();
    const auto* badge = form.findChild<QLabel*>("SimulatedMark");
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->text(), "ИМИТАЦИЯ ПОРТА");
    // Controls have different parents, and their geometry is relative to those. Mapping each
    // rectangle to the window makes them comparable.
    const auto onForm = [&form](const QWidget* widget) {
        return QRect(widget->mapTo(&form, QPoint(0, 0)), widget->size());
    };
    EXPECT_TRUE(form.rect().contains(onForm(badge)));
    for (QWidget* control : form.findChildren<QWidget*>()) {
        // The badge itself and the widgets that contain it overlap it by nature. Hidden controls
        // are skipped too, which works only because the window has been shown by now.
        if (control == badge || control->isAncestorOf(badge) || !control->isVisible()) continue;
        EXPECT_FALSE(onForm(control).intersects(onForm(badge))) << control->objectName().toStdString();
    }
    EXPECT_EQ(form.windowTitle(), caption);
    EXPECT_NE(form.windowIcon().pixmap(32, 32).toImage(), plainIcon);

    ModalBoxWatch watch([](QMessageBox& box) {
        EXPECT_TRUE(box.text().startsWith("Это учебный пример системы автоматического слежения."));
        EXPECT_TRUE(box.text().contains("Порт имитируется")) << box.text().toStdString();
    });
    Find<QAbstractButton>(form, "SpeedButton5")->click();
    EXPECT_TRUE(watch.Seen());
}

TEST(FormSimulatedMark, AClickOnItOrCtrlIAsksForTheSimulatorWindow) {
    lpt::TLptSimulator simulator;
    TForm1 form(simulator);
    form.ShowSimulatedMark();
    form.show();
    form.activateWindow();
    // The key shortcut is handled only in the active window, and activation is asynchronous, so
    // the test waits for it before sending keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QSignalSpy asked(&form, &TForm1::SimulatorWindowAsked);
    auto* badge = form.findChild<QLabel*>("SimulatedMark");
    EXPECT_TRUE(badge->toolTip().contains("Ctrl+I")) << badge->toolTip().toStdString();
    QTest::mouseClick(badge, Qt::LeftButton);
    EXPECT_EQ(asked.count(), 1);
    QTest::keyClick(&form, Qt::Key_I, Qt::ControlModifier);
    // The counter is cumulative: 1 after the click on the badge, 2 after the key. It must still be
    // 2 after the click that follows.
    EXPECT_EQ(asked.count(), 2);
    // A click elsewhere asks for nothing.
    QTest::mouseClick(form.findChild<QWidget*>("Panel1"), Qt::LeftButton, {}, QPoint(150, 5));
    EXPECT_EQ(asked.count(), 2);
}

TEST(FormSimulatedMark, IsNotInTheAboutBoxOfTheRealPort) {
    lpt::TLptSimulator simulator;
    TForm1 form(simulator);
    // The port is a simulator here as well, but ShowSimulatedMark has not been called. The
    // sentence in the box therefore depends on that call and not on the kind of port behind the
    // window.
    ModalBoxWatch watch([](QMessageBox& box) { EXPECT_FALSE(box.text().contains("Порт имитируется")); });
    Find<QAbstractButton>(form, "SpeedButton5")->click();
    EXPECT_TRUE(watch.Seen());
}

TEST(FormActivate, MakesHintsLime) {
    // The tooltip palette is shared by the whole application, and a window activated in an earlier
    // test may already have changed it. Setting white first makes sure that the lime found below
    // comes from this activation.
    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, Qt::white);
    QToolTip::setPalette(hints);
    lpt::TLptSimulator simulator;
    TForm1 form(simulator);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0, 255, 0));
}

TEST(FormDestroy, StopsAllTimersButTheDriftDisplay) {
    lpt::TLptSimulator simulator;
    TForm1 form(simulator);
    // Timer3 is stopped at start, so it is started here; otherwise finding it inactive afterwards
    // would prove nothing.
    Find<QTimer>(form, "Timer3")->start();
    form.FormDestroy();
    EXPECT_FALSE(Find<QTimer>(form, "Timer1")->isActive());
    EXPECT_FALSE(Find<QTimer>(form, "Timer2")->isActive());
    EXPECT_FALSE(Find<QTimer>(form, "Timer3")->isActive());
    EXPECT_TRUE(Find<QTimer>(form, "Timer4")->isActive());
}

// ---- Ports away from the legacy bases, and no port at all -----------------

const std::vector<lpt::TParallelPort> CARDS = {{0, "/dev/parport0", 0xD010}, {3, "/dev/parport3", 0xE000}};

const QString CARD_0 = QStringLiteral(
    "Найден порт /dev/parport0 по адресу 0xD010:\nзапустите программу с ключом\n--port 378=/dev/parport0");
const QString CARD_3 = QStringLiteral(
    "Найден порт /dev/parport3 по адресу 0xE000:\nзапустите программу с ключом\n--port 378=/dev/parport3");

TEST(OpenErrorHints, NameThePortsAwayFromTheLegacyBasesWithTheOptionToUseThem) {
    // The empty braces stand for the device node and its error text, which do not apply when the
    // failure concerns no port in particular; the last member lists the other ports.
    const QString one = LptOpenErrorHint({2, TPortFailureKind::NoPort, {}, {}, {CARDS[0]}});
    EXPECT_TRUE(one.contains(CARD_0)) << one.toStdString();
    // The kernel already knows a port here, so the advice to load a module would mislead and must
    // be absent.
    EXPECT_FALSE(one.contains(QStringLiteral("modprobe"))) << one.toStdString();
    EXPECT_TRUE(one.endsWith(QStringLiteral("с ключом --simulate."))) << one.toStdString();

    const QString two = LptOpenErrorHint({2, TPortFailureKind::NoPort, {}, {}, CARDS});
    EXPECT_TRUE(two.contains(CARD_0 + QStringLiteral("\n\n") + CARD_3)) << two.toStdString();
    // The list of ports is also available on its own, with a blank line between two cards and no
    // trailing one, and the longer hint contains it unchanged. No cards give an empty string, so a
    // caller can show the result as it is.
    EXPECT_EQ(LptOtherPortsHint(CARDS), CARD_0 + QStringLiteral("\n\n") + CARD_3);
    EXPECT_EQ(LptOtherPortsHint({}), QString());
}

class OpenErrorHintWithPorts : public ::testing::TestWithParam<TPortFailureKind> {};

// Other ports matter only when no port was found at the legacy bases.
TEST_P(OpenErrorHintWithPorts, IsTheUsualHintForAnyOtherCause) {
    const TPortFailureKind kind = GetParam();
    // One flag drives both checks, so each kind is tested in the direction that applies to it:
    // NoPort must change its text and name the card, and any other kind must give the same text
    // with the cards as without them.
    const bool namesPorts = kind == TPortFailureKind::NoPort;
    const lpt::TPortOpenFailure withCards{2, kind, {}, {}, CARDS};
    EXPECT_EQ(LptOpenErrorHint(withCards) != LptOpenErrorHint({2, kind}), namesPorts);
    EXPECT_EQ(LptOpenErrorHint(withCards).contains(CARD_0), namesPorts);
}

INSTANTIATE_TEST_SUITE_P(Errors, OpenErrorHintWithPorts, ::testing::ValuesIn(ALL_KINDS));

// A backend that knows no other port says NoDevice: its hint asks for the
// module.
TEST(OpenErrorHints, WithoutOtherPortsStillAskForTheModule) {
    EXPECT_TRUE(LptOpenErrorHint({2, TPortFailureKind::NoDevice}).contains(QStringLiteral("sudo modprobe ppdev")));
}

// A node named by --port that is missing, or is no parallel port, is named
// in the hint, which says so and how to list the kernel's ports; never that
// no port exists at the legacy bases, whatever other ports the kernel knows.
TEST(OpenErrorHints, NameTheMappedNodeThatIsMissingOrNoParallelPort) {
    const struct {
        TPortFailureKind Kind;
        std::uint32_t Error;
        const char* Says;
    } cases[] = {{TPortFailureKind::NodeMissing, 2, "Нет узла устройства /dev/parport7:"},
                 {TPortFailureKind::NotAPort, 25, "/dev/parport7 — не параллельный порт:"}};
    for (const auto& c : cases) {
        // The cards are passed in on purpose: the loop then proves that the hint leaves them out
        // even though they are known.
        const lpt::TPortOpenFailure failure{c.Error, c.Kind, "/dev/parport7", "reason", CARDS};
        const QString hint = LptOpenErrorHint(failure);
        EXPECT_TRUE(hint.startsWith(QString::fromUtf8(c.Says))) << hint.toStdString();
        EXPECT_TRUE(hint.contains(QStringLiteral("ls /proc/sys/dev/parport"))) << hint.toStdString();
        EXPECT_FALSE(hint.contains(QStringLiteral("$3BC, $378, $278"))) << hint.toStdString();
        EXPECT_FALSE(hint.contains(CARD_0)) << hint.toStdString();
    }
}

// A port named by --port that did not open comes first, in the backend's
// words for the value.
TEST(OpenErrorHints, NameAMappedPortThatDidNotOpenAboveTheHint) {
    const lpt::TPortOpenFailure failure{13, TPortFailureKind::NoRights, "/dev/parport1", "Permission denied", {}};
    EXPECT_EQ(
        LptOpenFailureHint(failure),
        QStringLiteral("Порт /dev/parport1, заданный ключом --port,\nне открылся: Permission denied (код 13).\n\n") +
            LptOpenErrorHint(failure));
    // With no device node in the failure there is nothing to put in front, and the result is
    // exactly the plain hint.
    EXPECT_EQ(LptOpenFailureHint({13, TPortFailureKind::NoRights}), LptOpenErrorHint({13, TPortFailureKind::NoRights}));
}

#ifdef __linux__
// The start-up box over the Linux backend, on a machine whose only port is a
// card at 0xD010.
TEST(FormStart, OnLinuxNamesTheCardTheKernelKnowsAndTheOptionToUseIt) {
    TFakeKernel kernel;
    kernel.IopermRefused = {lpt::LPT_BASE_3BC, lpt::LPT_BASE_378, lpt::LPT_BASE_278};
    // The text imitates the kernel's listing of a port: two decimal addresses separated by a tab.
    // The first is the base, and 53264 is 0xD010, the address that CARD_0 expects in hexadecimal.
    kernel.AddParport(0, "53264\t53256\n");
    lpt::TLinuxPlatform platform(kernel);
    ModalBoxWatch watch([](QMessageBox& box) {
        EXPECT_EQ(box.text(), "Ошибка при создании объекта Lpt,  драйвер ERROR,  код = 2");
        EXPECT_TRUE(box.informativeText().contains(CARD_0)) << box.informativeText().toStdString();
    });

    TForm1 form(platform);
    EXPECT_TRUE(watch.Seen());
    // The fake kernel records the calls made to it, so the absence of the node's name shows that
    // the card was found from the listing without being opened.
    EXPECT_THAT(kernel.Calls, ::testing::Not(::testing::Contains(::testing::HasSubstr("parport0"))))
        << "the card is named, not opened";

    // The box queued the program's end: let it run out here.
    EXPECT_EQ(MainLoopExitStatus(), EXIT_START_FAILED);
}

// A legacy port that opens but answers nothing (its lines all read high),
// beside a card at 0xD010: the notice names the card and the option.
TEST(FormStart, OnLinuxTheNoPortNoticeNamesTheCardTheKernelKnows) {
    TFakeKernel kernel;
    kernel.IopermRefused = {lpt::LPT_BASE_3BC, lpt::LPT_BASE_378, lpt::LPT_BASE_278};
    kernel.AddParport(0, "53264\t53256\n");
    // 888 is 0x378, so this node serves a legacy base and can be opened although direct access to
    // the addresses is refused.
    TFakeKernel::TDevice& silent = kernel.AddParport(1, "888\t1912\n");
    // A byte written to the data register does not read back, and the other registers read 0xFF.
    // The port therefore fails the probe and stays out of the list.
    silent.DataLatched = false;
    silent.Control = 0xFF;
    silent.Status = 0xFF;
    lpt::TLinuxPlatform platform(kernel);

    TForm1 form(platform);
    ASSERT_EQ(Find<QComboBox>(form, "ComboBox1")->count(), 0);
    const QList<QMessageBox*> boxes = form.findChildren<QMessageBox*>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0]->isVisible());
    EXPECT_EQ(boxes[0]->informativeText(), CARD_0);
    // No modal widget is active, so the notice does not block the window, unlike the start-up
    // error box.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
#endif

// Collects the message boxes below the form that are on screen; one that was closed but still
// exists as a child is left out. The pointers belong to the form and must not be used after it is
// gone.
QList<QMessageBox*> VisibleBoxes(const QWidget& form) {
    QList<QMessageBox*> boxes = form.findChildren<QMessageBox*>();
    boxes.removeIf([](const QMessageBox* box) { return !box->isVisible(); });
    return boxes;
}

// Two ways to end up with an empty list although access to the ports was granted, so that the
// notice appears and not the start-up error.
struct NoPort {
    const char* Name;
    std::uint32_t PlatformId;
    bool DeviceAvailable;
};

void PrintTo(const NoPort& c, std::ostream* out) { *out << c.Name; }

class FormWithoutPorts : public ::testing::TestWithParam<NoPort> {};

TEST_P(FormWithoutPorts, SaysSoOnceAndStaysUsable) {
    lpt::TLptSimulator simulator;
    for (const lpt::TLptLegacyPort& port : lpt::LPT_LEGACY_PORTS) simulator.SetPortPresent(port.Base, false);
    simulator.SetPlatformId(GetParam().PlatformId);
    simulator.SetDeviceAvailable(GetParam().DeviceAvailable);
    TForm1 form(simulator);
    form.show();
    ASSERT_EQ(Find<QComboBox>(form, "ComboBox1")->count(), 0);

    // The timers keep running and the notice is not raised again.
    QTest::qWait(50);
    // Timer2 has a period of 1000 ms and would not fire during the 50 ms wait, so the handlers are
    // also called directly. invokeMethod returns false when no such method exists, which turns a
    // renamed handler into a failure.
    for (const char* handler : {"Timer1Timer", "Timer2Timer", "Timer4Timer", "FormActivate"}) {
        ASSERT_TRUE(QMetaObject::invokeMethod(&form, handler)) << handler;
    }
    const QList<QMessageBox*> boxes = VisibleBoxes(form);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->text(),
              "Параллельный порт не найден ни по одному из адресов $3BC, $378, $278: выходной код никуда не "
              "выводится.");
    EXPECT_EQ(boxes[0]->windowModality(), Qt::NonModal);
    EXPECT_EQ(boxes[0]->informativeText(), "") << "the simulator knows no other port";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The window goes on: a code still reaches the port at 0x278.
    simulator.ClearWrites();
    // The combo box is empty, and an empty text selects 0x278, just as in the PortChoice rows. The
    // simulator records the write even though that port is marked as absent.
    Find<TSpinEdit>(form, "SpinEdit1")->SetValue(77);
    const std::vector<lpt::TLptSimulator::TRegisterWrite> expected{{lpt::LPT_BASE_278, 77}};
    EXPECT_EQ(simulator.Writes(), expected);
}

INSTANTIATE_TEST_SUITE_P(Systems, FormWithoutPorts,
                         ::testing::Values(NoPort{"device open, no port answers", lpt::LPT_VER_PLATFORM_WIN32_NT, true},
                                           NoPort{"raw port I/O granted, no port answers",
                                                  lpt::LPT_VER_PLATFORM_WIN32_WINDOWS, false}));

TEST(FormWithPorts, ShowsNoNotice) {
    lpt::TLptSimulator simulator;
    simulator.SetPortPresent(lpt::LPT_BASE_3BC, false);
    simulator.SetPortPresent(lpt::LPT_BASE_378, false);
    TForm1 form(simulator);
    form.show();
    // The wait gives a notice raised from the event loop time to appear; checked straight after
    // show, its absence would prove little.
    QTest::qWait(20);
    EXPECT_EQ(Find<QComboBox>(form, "ComboBox1")->count(), 1);
    EXPECT_TRUE(VisibleBoxes(form).isEmpty());
}

}  // namespace
