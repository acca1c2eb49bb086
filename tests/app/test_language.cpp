// The English translation: asked for on the command line, loaded from the
// program's resources, and complete: with it installed, no text that the
// window or its boxes show is left in Russian, while without it the window
// shows its Russian texts as before.
#include <QAbstractButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHelpEvent>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolTip>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QXmlStreamReader>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "codehistory.h"
#include "csv_save.h"
#include "csvsavedialog.h"
#include "gauge.h"
#include "language.h"
#include "plant.h"
#include "porterror.h"
#include "portmap.h"
#include "program.h"
#include "simulator.h"
#include "simwindow.h"
#include "spinedit.h"
#include "unit1.h"

namespace {

// Where is the widget's name, a dot and the property, as in "GroupBox1.title". It need not be
// unique: the items of one combo box share a Where, and so do unnamed widgets of one class.
struct TShownText {
    QString Where;
    QString Text;
};

// One character from U+0400 to U+04FF is enough, so a text that mixes both languages counts as
// Russian. An empty text gives false, which is why callers that need a text to exist check that
// separately.
bool HasCyrillic(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) return true;
    }
    return false;
}

// Every text that a widget and its children show or offer as a hint.
std::vector<TShownText> ShownTexts(QWidget* root) {
    std::vector<TShownText> texts;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren returns descendants without the root, so the root goes in by hand; otherwise
    // its window title and own hints would be missed.
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                            : widget->objectName();
        // Empty texts are dropped here, so a property missing from the result was empty or does
        // not apply to that widget.
        auto add = [&](const char* property, const QString& text) {
            if (!text.isEmpty()) texts.push_back({name + u'.' + QLatin1String(property), text});
        };
        // Just a window shows its title; a title set on an embedded widget is never seen by the
        // user.
        if (widget->isWindow()) add("windowTitle", widget->windowTitle());
        add("toolTip", widget->toolTip());
        add("statusTip", widget->statusTip());
        add("whatsThis", widget->whatsThis());
        if (auto* label = qobject_cast<QLabel*>(widget)) add("text", label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) add("text", button->text());
        if (auto* group = qobject_cast<QGroupBox*>(widget)) add("title", group->title());
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            add("text", edit->text());
            add("placeholderText", edit->placeholderText());
        }
        if (auto* log = qobject_cast<QPlainTextEdit*>(widget)) add("plainText", log->toPlainText());
        if (auto* box = qobject_cast<QComboBox*>(widget)) {
            // Takes the whole list and not just the current choice, because the user sees the
            // other items on opening the box.
            for (int i = 0; i < box->count(); ++i) add("item", box->itemText(i));
        }
    }
    return texts;
}

// Keeps the order and the Where of the input, so a failure message still tells which widget holds
// the leftover text.
std::vector<TShownText> RussianTexts(const std::vector<TShownText>& texts) {
    std::vector<TShownText> russian;
    for (const TShownText& text : texts) {
        if (HasCyrillic(text.Text)) russian.push_back(text);
    }
    return russian;
}

// The window over the simulated port at 0x378, marked as simulated, with a
// code change logged and every display filled by its timer's handler.
std::unique_ptr<TForm1> BusyWindow(lpt::TLptSimulator& simulator) {
    // The port has to go before the form is built, since the form already looks for its port while
    // it is constructed. The form works on the caller's simulator, so callers declare the
    // simulator first and it is destroyed last.
    simulator.SetPortPresent(lpt::LPT_BASE_3BC, false);
    auto form = std::make_unique<TForm1>(simulator);
    form->ShowSimulatedMark();
    form->findChild<TSpinEdit*>(QStringLiteral("SpinEdit1"))->SetValue(130);
    // Runs the handlers directly by name, so the displays are filled on return without waiting for
    // the timers. invokeMethod returns false when the form has no invokable method of that name,
    // so renaming a handler shows up here and not at compile time.
    for (const char* handler : {"Timer1Timer", "Timer2Timer", "Timer4Timer"}) {
        // EXPECT and not ASSERT, because gtest's fatal assertions need a function that returns
        // void.
        EXPECT_TRUE(QMetaObject::invokeMethod(form.get(), handler)) << handler;
    }
    return form;
}

// The texts of the first application-modal message box that opens while
// `open` runs; the box is closed at once.
std::vector<TShownText> TextsOfBoxOpenedBy(const std::function<void()>& open) {
    std::vector<TShownText> texts;
    bool seen = false;
    // A modal box blocks open() in an event loop of its own, so code after the call could not
    // reach the box. The timer keeps firing inside that nested loop: look() reads the box and ends
    // it, and only then does open() return.
    QTimer poll;
    poll.setInterval(10);
    const auto look = [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            // Boxes that were closed but not yet deleted are still listed as top-level widgets, so
            // hidden ones are passed over.
            if (box == nullptr || !box->isVisible()) continue;
            // The texts are copied out before done(), as the box may be gone once it has been
            // closed.
            texts = ShownTexts(box);
            seen = true;
            box->done(QMessageBox::Ok);
            poll.stop();
            return;
        }
    };
    QObject::connect(&poll, &QTimer::timeout, look);
    poll.start();
    open();
    // A box that does not block opens as the action ends.
    if (!seen) look();
    EXPECT_TRUE(seen) << "no message box opened";
    return texts;
}

// Puts each text on its own indented line, for example GroupBox1.title: "Вых код", ready to be
// appended to a failure message.
std::string Describe(const std::vector<TShownText>& texts) {
    std::string described;
    for (const TShownText& text : texts) {
        described += "\n  " + text.Where.toStdString() + ": \"" + text.Text.toStdString() + "\"";
    }
    return described;
}

}  // namespace

TEST(LoadTranslator, EnglishComesFromTheResourcesTheSourceLanguageNeedsNone) {
    // The order counts too: the source language comes first.
    EXPECT_EQ(AvailableLanguages(), (QStringList{"ru", "en"}));
    const auto english = LoadTranslator(QStringLiteral("en"));
    ASSERT_NE(english, nullptr);
    EXPECT_FALSE(english->isEmpty());
    EXPECT_EQ(english->language(), QStringLiteral("en"));
    // Null for "ru" is a normal answer and no failure: the texts in the code are already Russian.
    // Callers therefore have to allow for a null translator.
    EXPECT_EQ(LoadTranslator(QStringLiteral("ru")), nullptr);
    // A language is matched exactly: another case, a territory suffix or a path in front of a
    // known code gives null, without falling back to "en".
    for (const char* unknown : {"", "de", "EN", "en_US", "../en"}) {
        EXPECT_EQ(LoadTranslator(QString::fromLatin1(unknown)), nullptr) << unknown;
    }
}

// Every message of the translation file has a finished translation: lupdate
// marks a new or changed text unfinished until someone translates it.
TEST(TranslationFile, EveryTextIsTranslated) {
    // The macro has to expand to a string literal, because QStringLiteral accepts nothing else.
    QFile file(QStringLiteral(PROJECT1_TS_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << PROJECT1_TS_FILE;
    QXmlStreamReader xml(&file);
    int messages = 0;
    QString source;
    QStringList untranslated;
    // The error test is needed to end the loop: after a parse error readNext() keeps returning
    // Invalid and would never reach EndDocument.
    while (xml.readNext() != QXmlStreamReader::EndDocument && !xml.hasError()) {
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("source")) {
            // In a message the source element stands before its translation, so this still holds
            // the matching text when the translation is judged.
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            ++messages;
            // The attributes must be read first, since readElementText() moves the reader on to
            // the closing tag, where they are no longer available.
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            const QString translation = xml.readElementText();
            // Any type attribute counts as not finished, whatever its value. An empty translation
            // and one that still contains Cyrillic are reported as well, even if they carry no
            // such mark.
            if (!type.isEmpty() || translation.isEmpty() || HasCyrillic(translation)) untranslated << source;
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Without this, a file in which no message was found would pass with an empty list.
    EXPECT_GT(messages, 0);
    EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join(QStringLiteral("\n")).toStdString();
}

// Installs the English translator around each test. The tests build their windows in the test
// body, after SetUp, so the windows take their texts with the translator in place and are gone
// again before TearDown removes it.
class EnglishTexts : public ::testing::Test {
protected:
    void SetUp() override {
        Translator = LoadTranslator(QStringLiteral("en"));
        // A fatal failure here ends SetUp before the pointer is used and skips the test body.
        // TearDown still runs, hence its null check.
        ASSERT_NE(Translator, nullptr);
        ASSERT_TRUE(QCoreApplication::installTranslator(Translator.get()));
    }
    void TearDown() override {
        if (Translator) QCoreApplication::removeTranslator(Translator.get());
    }

    // installTranslator does not take ownership, so the fixture has to keep the object alive for
    // as long as it is installed.
    std::unique_ptr<QTranslator> Translator;
};

TEST_F(EnglishTexts, TheWindowShowsNoRussianTextAndEveryRussianOneChanged) {
    // The Russian window first, without the translator: what must change.
    QCoreApplication::removeTranslator(Translator.get());
    std::vector<TShownText> russian;
    {
        lpt::TLptSimulator simulator;
        const auto form = BusyWindow(simulator);
        // Keeps copies of the texts, so the Russian window can be destroyed at the end of this
        // block, before the English one exists.
        russian = RussianTexts(ShownTexts(form.get()));
    }
    ASSERT_TRUE(QCoreApplication::installTranslator(Translator.get()));
    // A walk that finds no Russian text would prove nothing.
    ASSERT_GE(russian.size(), 20u) << Describe(russian);

    lpt::TLptSimulator simulator;
    const auto form = BusyWindow(simulator);
    const std::vector<TShownText> english = ShownTexts(form.get());
    // This alone would miss a text whose translation came out empty, because ShownTexts leaves
    // empty texts out. The search by Where below notices such a gap, unless another text shares
    // that Where.
    EXPECT_TRUE(RussianTexts(english).empty()) << "left in Russian:" << Describe(RussianTexts(english));
    for (const TShownText& before : russian) {
        bool found = false;
        for (const TShownText& after : english) {
            // No break after a match: where several texts share a Where, such as the items of a
            // combo box, the Russian text is compared with each of them.
            if (after.Where != before.Where) continue;
            found = true;
            EXPECT_NE(after.Text.toStdString(), before.Text.toStdString()) << before.Where.toStdString();
        }
        EXPECT_TRUE(found) << "no English text at " << before.Where.toStdString();
    }
}

TEST_F(EnglishTexts, TheStartUpBoxExplainsEveryErrorInEnglish) {
    // A plug-in card away from the legacy bases, which the hint names.
    const std::vector<lpt::TParallelPort> card = {{1, "/dev/parport1", 0xD010}};
    using lpt::TPortFailureKind;
    // Seven kinds, six codes and two port lists give 84 combinations, including kinds and codes
    // that do not belong together, so no branch of the hint can keep a Russian text unnoticed for
    // these inputs.
    for (const TPortFailureKind kind :
         {TPortFailureKind::Unknown, TPortFailureKind::NoDevice, TPortFailureKind::NoPort, TPortFailureKind::NoRights,
          TPortFailureKind::Busy, TPortFailureKind::DriverMissing, TPortFailureKind::NoAdministrator}) {
        for (const std::uint32_t error : {0u, 2u, 5u, 13u, 16u, 1234u}) {
            for (const auto& otherPorts : {std::vector<lpt::TParallelPort>{}, card}) {
                const lpt::TPortOpenFailure failure{error, kind, "/dev/parport1", "Permission denied", otherPorts};
                // Both parts are joined so that one check covers them and a failure prints the
                // complete text.
                const QString text = LptOpenErrorText(error) + u'\n' + LptOpenFailureHint(failure);
                EXPECT_FALSE(HasCyrillic(text)) << text.toStdString();
                // The error number has to survive translation: a translated text that lost its
                // placeholder would no longer tell the code.
                EXPECT_TRUE(text.contains(QString::number(error))) << text.toStdString();
            }
        }
    }
    const QString cardHint = LptOtherPortsHint(card);
    EXPECT_FALSE(HasCyrillic(cardHint)) << cardHint.toStdString();
    // The option is something the user types, so it must appear unchanged in the translated hint,
    // with the port's own device path filled in.
    EXPECT_TRUE(cardHint.contains(QStringLiteral("--port 378=/dev/parport1"))) << cardHint.toStdString();
}

TEST_F(EnglishTexts, TheBoxesOfTheRunningWindowAreInEnglish) {
    lpt::TLptSimulator simulator;
    const auto form = BusyWindow(simulator);
    // The actions are stored and not yet run here; TextsOfBoxOpenedBy calls them later, when its
    // timer is ready to close the box. They capture the form by reference, so they must not
    // outlive this test.
    const struct {
        const char* Box;
        std::function<void()> Open;
    } boxes[] = {
        {"about", [&] { form->SpeedButton5Click(); }},
        {"failed save",
         [&] {
             // The folder does not exist, so the file cannot be created and the save has to report
             // failure.
             EXPECT_FALSE(
                 csv_test::SaveAndWait(*form, &TForm1::SaveHistory, QStringLiteral("/nonexistent-folder/codes.csv")));
         }},
    };
    for (const auto& box : boxes) {
        const std::vector<TShownText> texts = TextsOfBoxOpenedBy(box.Open);
        // Needed beside the next check: an empty list contains no Russian text either, so a box
        // that never opened would pass that one.
        EXPECT_FALSE(texts.empty()) << box.Box;
        EXPECT_TRUE(RussianTexts(texts).empty()) << box.Box << Describe(RussianTexts(texts));
    }
}

TEST_F(EnglishTexts, BothWindowsTellASaveInEnglish) {
    lpt::TLptSimulator simulator;
    const auto form = BusyWindow(simulator);
    // The plant and the form share one simulator; it is declared first because both refer to it
    // until they are destroyed.
    lpt::TLptPlant plant(simulator, lpt::LPT_BASE_378);
    TSimWindow window(plant, [] { return QStringLiteral("128"); });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.csv"));
    const auto status = [](const QWidget& owner) {
        auto* label = owner.findChild<QLabel*>(QStringLiteral("SaveStatus"));
        // A missing label gives a text that matches no expectation, so the test fails with a
        // readable message and does not crash on a null pointer.
        return label != nullptr ? label->text() : QStringLiteral("(no status line)");
    };
    ASSERT_TRUE(csv_test::SaveAndWait(*form, &TForm1::SaveHistory, path));
    // The full path was passed in, but the line must show just the file name. The row count comes
    // from the form's own history, so it is not fixed in the test.
    EXPECT_EQ(status(*form), QStringLiteral("Rows written: %1, file saved.csv").arg(form->History().Size()));
    ASSERT_TRUE(csv_test::SaveAndWait(window, &TSimWindow::SaveCsvTo, path));
    EXPECT_TRUE(status(window).startsWith(QStringLiteral("Rows written: "))) << status(window).toStdString();
    EXPECT_FALSE(HasCyrillic(status(window))) << status(window).toStdString();

    // While a save waits its turn.
    csv_test::TSaverGate gate(dir.filePath(QStringLiteral("gate.csv")));
    form->SaveHistory(path);
    window.SaveCsvTo(path);
    EXPECT_EQ(status(*form), QStringLiteral("Saving saved.csv…"));
    EXPECT_EQ(status(window), QStringLiteral("Saving saved.csv…"));
    gate.Open();
    // The saver is shared and outlives this test, so its queue must be empty before the windows
    // and the temporary folder are destroyed.
    ASSERT_TRUE(csv_test::WaitUntil([] { return TCsvSaver::Shared().Pending() == 0; }));
}

TEST_F(EnglishTexts, TheNoPortNoticeIsInEnglish) {
    lpt::TLptSimulator simulator;
    // With all three legacy bases absent the form finds no port while it is being constructed,
    // which is what brings up the notice.
    for (const std::uint16_t base : {lpt::LPT_BASE_3BC, lpt::LPT_BASE_378, lpt::LPT_BASE_278}) {
        simulator.SetPortPresent(base, false);
    }
    TForm1 form(simulator);
    std::vector<TShownText> texts;
    // The constructor has returned although the notice is open, so this box does not block and can
    // be looked up directly, without the polling that a modal box needs.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (box == nullptr || !box->isVisible()) continue;
        texts = ShownTexts(box);
        box->close();
    }
    EXPECT_FALSE(texts.empty()) << "no notice box";
    EXPECT_TRUE(RussianTexts(texts).empty()) << Describe(RussianTexts(texts));
}

TEST_F(EnglishTexts, TheSimulatorWindowShowsNoRussianText) {
    lpt::TLptSimulator simulator;
    lpt::TLptPlant plant(simulator, lpt::LPT_BASE_378);
    TSimWindow window(plant, [] { return QStringLiteral("128"); });
    // Brings the displays up to date first, so that the texts they show are part of the walk.
    window.Refresh();
    const std::vector<TShownText> texts = ShownTexts(&window);
    // Guards the next check, which would also pass if the walk found next to nothing.
    EXPECT_GE(texts.size(), 20u) << Describe(texts);
    EXPECT_TRUE(RussianTexts(texts).empty()) << "left in Russian:" << Describe(RussianTexts(texts));
    QStringList motions;
    for (const auto* box : window.findChildren<QComboBox*>()) {
        // Gathers the items of all the combo boxes, so the check does not depend on which box
        // offers the motion.
        for (int i = 0; i < box->count(); ++i) motions << box->itemText(i);
    }
    EXPECT_TRUE(motions.contains(QStringLiteral("random walk"))) << motions.join(u',').toStdString();
}

// The controls of a window that the user works or reads: buttons, boxes,
// fields, the slider, the log, the gauge, the chart and the labels that show
// a value; not the captions that name the control beside them, nor the parts
// Qt builds inside a control.
QList<QWidget*> Controls(QWidget* window) {
    static const QStringList CAPTIONS = {"Label1", "Label3", "Label4", "Label5", "Label6", "Label7"};
    QList<QWidget*> controls;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Qt gives the parts it builds itself names that start with "qt_"; they and the scroll
        // bars are not expected to carry a hint.
        if (widget->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<QScrollBar*>(widget)) continue;
        bool inner = false;
        // Climbs to the window, because an inner part can lie several levels down: the line edit
        // of a spin box is a direct child, while the list of a combo box sits in a popup
        // container. The control itself is still counted, as the climb starts at its parent.
        for (QWidget* parent = widget->parentWidget(); parent != nullptr && parent != window;
             parent = parent->parentWidget()) {
            inner = inner || qobject_cast<QAbstractSpinBox*>(parent) || qobject_cast<QComboBox*>(parent);
        }
        if (inner) continue;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            // Unnamed labels are left out together with the listed captions. A new caption label
            // with an object name has to be added to CAPTIONS, or it will be required to have a
            // hint.
            if (!label->objectName().isEmpty() && !CAPTIONS.contains(label->objectName())) controls << widget;
            continue;
        }
        if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
            qobject_cast<QComboBox*>(widget) || qobject_cast<QSlider*>(widget) || qobject_cast<QLineEdit*>(widget) ||
            qobject_cast<QAbstractScrollArea*>(widget) || qobject_cast<TGauge*>(widget)) {
            // A QScrollArea is also a QAbstractScrollArea, but it merely holds other widgets,
            // which the loop visits by themselves. The log, a QPlainTextEdit, stays in.
            if (qobject_cast<QScrollArea*>(widget) == nullptr) controls << widget;
        }
    }
    return controls;
}

// For an unnamed widget the class alone would not tell which one failed, so the hint is added
// after a slash; a name that ends in the slash means that the hint is empty.
QString NameOf(const QWidget* widget) {
    return widget->objectName().isEmpty()
               ? QString::fromLatin1(widget->metaObject()->className()) + u'/' + widget->toolTip()
               : widget->objectName();
}

// Runs each test once per language. For "ru" LoadTranslator gives null, nothing is installed and
// the windows show their source texts.
class ToolTips : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        Translator = LoadTranslator(QString::fromLatin1(GetParam()));
        if (Translator) QCoreApplication::installTranslator(Translator.get());
    }
    void TearDown() override {
        if (Translator) QCoreApplication::removeTranslator(Translator.get());
    }
    // Wrapped in QLatin1String to compare the characters; == on two const char pointers would
    // compare addresses.
    bool English() const { return QLatin1String(GetParam()) == QLatin1String("en"); }

    std::unique_ptr<QTranslator> Translator;
};

TEST_P(ToolTips, EveryControlOfBothWindowsHasOneInTheLanguageShown) {
    lpt::TLptSimulator simulator;
    const auto form = BusyWindow(simulator);
    lpt::TLptPlant plant(simulator, lpt::LPT_BASE_378);
    TSimWindow simulatorWindow(plant, [] { return QStringLiteral("128"); });
    simulatorWindow.Refresh();
    for (QWidget* window : {static_cast<QWidget*>(form.get()), static_cast<QWidget*>(&simulatorWindow)}) {
        const QList<QWidget*> controls = Controls(window);
        // A walk that finds few controls would prove little.
        EXPECT_GE(controls.size(), 18) << window->objectName().toStdString();
        for (QWidget* control : controls) {
            const std::string name = NameOf(control).toStdString();
            // Checked on its own because in English an empty hint would satisfy the language check
            // below.
            EXPECT_FALSE(control->toolTip().isEmpty()) << name;
            EXPECT_EQ(HasCyrillic(control->toolTip()), !English()) << name << ": " << control->toolTip().toStdString();
        }
    }
}

// The designed hint stays as it is; where it leaves out the unit, a second
// line shown under it says it.
TEST_P(ToolTips, ShowTheUnitUnderADesignedHintThatLacksIt) {
    lpt::TLptSimulator simulator;
    TForm1 form(simulator);
    form.show();
    auto* speed = form.findChild<QWidget*>(QStringLiteral("SpinEdit2"));
    // Read before the event is sent, to have the designed text to compare the shown one with.
    const QString designed = speed->toolTip();
    // The tooltip is one per application, so one left from earlier would make the wait below
    // succeed at once with the wrong text.
    QToolTip::hideText();
    // Sends the event that Qt would send after the mouse has rested on the control, so the test
    // depends neither on the pointer nor on the hover delay.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), speed->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(speed, &help);
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
    const QString shown = QToolTip::text();
    QToolTip::hideText();
    // The line break is part of the expected start: the designed hint must be complete and
    // followed by a further line.
    EXPECT_TRUE(shown.startsWith(designed + u'\n')) << shown.toStdString();
    EXPECT_TRUE(shown.contains(English() ? QStringLiteral("milliseconds") : QStringLiteral("миллисекундах")))
        << shown.toStdString();
}

// The numbers in the simulator window's hints come from the plant's and the
// chart's constants, written in the language shown whatever the desktop's
// locale: "0,1" among the Russian texts, "0.1" among the English.
TEST_P(ToolTips, TheSimulatorsHintsWriteItsNumbersInTheLanguageShown) {
    struct THint {
        const char* Control;
        const char* Russian;
        const char* English;
    };
    // Each entry is a fragment, so the wording around it may change freely. For StepSize, 5 V /
    // 255 is 0.0196 V, that is 19.6 mV, written "19,6" in Russian and "19.6" in English. If a
    // constant behind a hint changes, its fragment here has to follow.
    const THint HINTS[] = {
        {"Centre", "(0…5 В; 5 В соответствует коду 255)", "(0…5 V; 5 V is code 255)"},
        {"Drift", "у 0 и 5 В дрейф", "at 0 and 5 V"},
        {"WalkStep", "каждые 0,1 с", "every 0.1 s"},
        {"Span", "с (1…600)", "s (1…600)"},
        {"StepSize", "(1…255; один код — 5/255 В, около 19,6 мВ)", "(1…255; one code is 5/255 V, about 19.6 mV)"},
        {"SettleHold", "(0…60000)", "(0…60000)"},
    };
    lpt::TLptSimulator simulator;
    lpt::TLptPlant plant(simulator, lpt::LPT_BASE_378);
    TSimWindow window(plant, [] { return QStringLiteral("128"); });
    for (const THint& hint : HINTS) {
        const auto* control = window.findChild<QWidget*>(QString::fromLatin1(hint.Control));
        ASSERT_NE(control, nullptr) << hint.Control;
        // The Russian fragments are UTF-8 in the source, so fromLatin1 would garble them.
        const QString expected = QString::fromUtf8(English() ? hint.English : hint.Russian);
        EXPECT_TRUE(control->toolTip().contains(expected)) << hint.Control << ": " << control->toolTip().toStdString();
    }
}

// The window's controls keep their designed places and sizes: a caption
// longer than its control would be cut off.
TEST_P(ToolTips, NoCaptionOfTheWindowIsCutOff) {
    lpt::TLptSimulator simulator;
    const auto form = BusyWindow(simulator);
    form->show();
    int checked = 0;
    for (QWidget* control : form->findChildren<QWidget*>()) {
        // Visibility depends on the form being shown; a control that is hidden then has no caption
        // to cut off.
        if (!control->isVisible()) continue;
        // The room the control gives its text, and the text's ink.
        QString text;
        QRect room;
        if (auto* label = qobject_cast<QLabel*>(control)) {
            text = label->text();
            room = label->contentsRect();
        } else if (auto* button = qobject_cast<QAbstractButton*>(control);
                   qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) {
            text = button->text();
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = text;
            // Asks the style for the area left beside the indicator. Measuring against the whole
            // widget would let a caption pass that is too long by the width of the tick box.
            room = button->style()->subElementRect(
                qobject_cast<QCheckBox*>(control) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
                &option, button);
        }
        // Spaces at the ends leave no ink, so they must not count as overflow.
        text = text.trimmed();
        if (text.isEmpty()) continue;
        ++checked;
        EXPECT_LE(control->fontMetrics().boundingRect(text).width(), room.width())
            << control->objectName().toStdString() << ": " << text.toStdString();
    }
    EXPECT_GE(checked, 12);
}

INSTANTIATE_TEST_SUITE_P(Languages, ToolTips, ::testing::Values("ru", "en"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Qt's own texts, from the translations installed with Qt: the program in
// Russian shows them in Russian.
class QtTextsInRussian : public ::testing::Test {
protected:
    void SetUp() override {
        // Loads Qt's translation and not the program's. The program's own texts need none, being
        // Russian already.
        Translator = LoadQtTranslator(QStringLiteral("ru"));
        ASSERT_NE(Translator, nullptr) << "Qt's Russian translation (qt6-translations-l10n) is not installed";
        ASSERT_TRUE(QCoreApplication::installTranslator(Translator.get()));
    }
    void TearDown() override {
        if (Translator) QCoreApplication::removeTranslator(Translator.get());
    }

    std::unique_ptr<QTranslator> Translator;
};

TEST(LoadQtTranslator, OnlyForALanguageQtIsNotWrittenIn) {
    // Qt's texts are English in its source, so null here means that nothing needs loading.
    EXPECT_EQ(LoadQtTranslator(QStringLiteral("en")), nullptr);
    EXPECT_EQ(LoadQtTranslator(QStringLiteral("de")), nullptr) << "a language the program does not have";
}

TEST_F(QtTextsInRussian, TheLogMenuIsRussian) {
    lpt::TLptSimulator simulator;
    const auto form = BusyWindow(simulator);
    form->show();
    QStringList items;
    QTimer poll;
    poll.setInterval(10);
    // The menu blocks in its own event loop, and this handler runs inside that loop. It has to
    // close the menu, or the emit below would never return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        poll.stop();
        for (const QAction* action : menu->actions()) {
            // The ampersand that marks a shortcut letter is removed so that an item can be
            // compared with its plain text.
            if (!action->isSeparator()) items << QString(action->text()).remove(u'&');
        }
        menu->close();
    });
    poll.start();
    auto* log = form->findChild<QPlainTextEdit*>(QStringLiteral("RichEdit1"));
    // Emitting the signal runs the connected handler directly, so the menu has opened and closed,
    // and items is filled, when this line is done.
    emit log->customContextMenuRequested(QPoint(5, 5));
    // Undo, redo, cut, copy, paste, delete, select all and the export.
    EXPECT_GE(items.size(), 8) << items.join(u'|').toStdString();
    for (const QString& item : items) EXPECT_TRUE(HasCyrillic(item)) << item.toStdString();
    EXPECT_TRUE(items.contains(QStringLiteral("Сохранить CSV…")));
}

TEST_F(QtTextsInRussian, TheSaveDialogIsRussian) {
    lpt::TLptSimulator simulator;
    TForm1 form(simulator);
    form.show();
    // The dialog has both a parent and this owner. It is declared after the form and so deleted
    // first, which takes it off the form's list of children and prevents a second deletion.
    const std::unique_ptr<QFileDialog> dialog(NewCsvSaveDialog(
        &form, TForm1::tr("Сохранить CSV…"), QStringLiteral("журнал.csv"), QStringLiteral("CSV (*.csv)")));
    dialog->show();
    QStringList texts;
    // These are object names inside Qt's own widget dialog; a native file dialog would have no
    // such labels to find.
    for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        texts << dialog->findChild<QLabel*>(QString::fromLatin1(label))->text();
    }
    for (const QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons()) texts << button->text();
    // Three labels and two buttons make five.
    EXPECT_EQ(texts.size(), 5) << texts.join(u'|').toStdString();
    for (const QString& text : texts) EXPECT_TRUE(HasCyrillic(text)) << text.toStdString();
}

TEST_F(QtTextsInRussian, TheMessageBoxButtonsAreRussian) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Project1"), QStringLiteral("…"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    // Qt's Russian keeps "OK" as it is; "Cancel" is translated.
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Отмена"));
}

// Uses no fixture, so it relies on the other tests having removed their translators when they
// ended.
TEST(RussianTexts, StayTheDefaultWithoutATranslator) {
    lpt::TLptSimulator simulator;
    TForm1 form(simulator);
    EXPECT_EQ(form.findChild<QGroupBox*>(QStringLiteral("GroupBox1"))->title(), QStringLiteral("Вых код"));
    const std::vector<TShownText> texts = TextsOfBoxOpenedBy([&] { form.SpeedButton5Click(); });
    bool aboutFound = false;
    for (const TShownText& text : texts) {
        if (text.Text.startsWith(QStringLiteral("Это учебный пример системы автоматического слежения.")))
            aboutFound = true;
    }
    EXPECT_TRUE(aboutFound) << Describe(texts);
    // The doubled spaces belong to the text and have to match exactly.
    EXPECT_EQ(LptOpenErrorText(2), QStringLiteral("Ошибка при создании объекта Lpt,  драйвер ERROR,  код = 2"));
}

// The program itself, over a port access that never opens: --lang chooses
// the start-up box's language, a language the program does not have is a
// command-line error.
TEST(LanguageOption, ChoosesTheStartUpBoxTextsOrIsRefused) {
    const struct {
        QStringList Arguments;
        int ExitStatus;
        QString Out;
        QString ErrHas;
    } cases[] = {
        {{}, EXIT_START_FAILED, QStringLiteral("box: ") + LptOpenErrorText(2) + u'\n', {}},
        {{"--lang", "ru"}, EXIT_START_FAILED, QStringLiteral("box: ") + LptOpenErrorText(2) + u'\n', {}},
        {{"--lang", "en"},
         EXIT_START_FAILED,
         QStringLiteral("box: Error creating the Lpt object,  driver ERROR,  code = 2\n"),
         {}},
        {{"--lang=xx"}, EXIT_USAGE, {}, QStringLiteral("Unknown language 'xx'")},
        {{"--lang"}, EXIT_USAGE, {}, QStringLiteral("Missing value after '--lang'")},
        {{"--help"}, EXIT_NORMAL, {}, {}},
    };
    for (const auto& c : cases) {
        const std::string name = c.Arguments.join(u' ').toStdString();
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Lets the program start without a display; the rest of the environment is passed on
        // unchanged.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(FAILING_START_PROGRAM), c.Arguments);
        // Also false when the program could not be started. It is fatal because the exit code and
        // the output mean nothing unless the process has finished.
        ASSERT_TRUE(process.waitForFinished(30000)) << name;
        EXPECT_EQ(process.exitCode(), c.ExitStatus) << name;
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        if (c.ExitStatus == EXIT_NORMAL) {
            // The help text is checked for the option alone, so other options can be added without
            // touching this test; the other rows compare standard output exactly.
            EXPECT_TRUE(out.contains(QStringLiteral("--lang <language>"))) << out.toStdString();
        } else {
            EXPECT_EQ(out.toStdString(), c.Out.toStdString()) << name;
        }
        EXPECT_TRUE(err.contains(c.ErrHas)) << name << ": " << err.toStdString();
    }
}
