#include "unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QFont>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QMetaObject>
#include <QMouseEvent>
#include <QShortcut>
#include <QPalette>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTime>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <limits>
#include <utility>
#include <string>

#include "codehistory.h"
#include "codelog.h"
#include "csvsaver.h"
#include "csvfile.h"
#include "csvsavedialog.h"
#include "exitstatus.h"
#include "trackingtick.h"
#include "elidedlabel.h"
#include "erasequestion.h"
#include "errorbox.h"
#include "focusedwheel.h"
#include "framelimiter.h"
#include "gauge.h"
#include "helpwindow.h"
#include "plant.h"
#include "porterror.h"
#include "savefailurebox.h"
#include "spinedit.h"
#include "strtoint.h"
#include "ticktimer.h"
#include "ui_unit1.h"

namespace {

// The window's place on first show and its client size.
constexpr int FORM_LEFT = 202;
constexpr int FORM_TOP = 99;
constexpr int FORM_CLIENT_WIDTH = 291;
constexpr int FORM_CLIENT_HEIGHT = 238;

// Timer periods at start, in milliseconds: the line monitor and the drift
// display ask for the fastest rate there is, tracking ticks once a second.
constexpr int MONITOR_INTERVAL_MS = 1;
constexpr int DRIFT_INTERVAL_MS = 1;

// Where the package puts the README, which the About box names.
constexpr char MANUAL_FILE[] = "/usr/share/doc/project1/README.md";
// And the worksheets and the guide, which the help (F1) shows.
constexpr char DOCUMENTS_FOLDER[] = "/usr/share/doc/project1/docs";

// A control's help beside its designed hint: a line shown under that hint.
const char HINT_DETAIL[] = "HintDetail";

// The hint colour (clLime).
const QColor HINT_COLOUR(0, 255, 0);

// The design names this face, which Linux does not have; the fallbacks have
// Cyrillic and similar widths.
const QString DESIGN_FONT_FAMILY = QStringLiteral("MS Sans Serif");
const QStringList DESIGN_FONT_FAMILIES = {DESIGN_FONT_FAMILY, QStringLiteral("Microsoft Sans Serif"),
                                          QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
// Font sizes are designed in points at 96 pixels per inch (8 points for an
// 11-pixel font) and must keep their pixel size on any screen.
constexpr double DESIGN_PIXELS_PER_INCH = 96.0;
constexpr double POINTS_PER_INCH = 72.0;

// The longest texts the reference and the drift fields take: a 32-bit
// integer in any of its written forms with some leading blanks, and the
// drift's prefix with a magnitude. Every log line quotes the drift field, so
// its length bounds the log's.
constexpr int REFERENCE_MAX_LENGTH = 32;
constexpr int DRIFT_MAX_LENGTH = 32;

// A text quoted in an error box is shortened in the middle beyond this many
// characters, so that the box keeps to the screen and its OK button within
// reach.
constexpr int QUOTED_TEXT_MAX_LENGTH = 40;

// The texts below are translated where they are used (tr()); the
// constants keep one source for each.
const char LOG_CODE[] = QT_TRANSLATE_NOOP("TForm1", "  код  ");

// The mark of a simulated port.
const char SIMULATED_BADGE[] = QT_TRANSLATE_NOOP("TForm1", "ИМИТАЦИЯ ПОРТА");
const char SIMULATED_NOTE[] = QT_TRANSLATE_NOOP("TForm1", "Порт имитируется: программа работает без оборудования.");
const QColor SIMULATED_COLOUR(230, 110, 0);
const QRect SIMULATED_BADGE_RECT(4, 225, 92, 12);
// Shows the simulator window again, as a click on the badge does.
const QKeySequence SIMULATOR_SHORTCUT(Qt::CTRL | Qt::Key_I);
constexpr int SIMULATED_BADGE_FONT_PIXELS = 9;

const char SAVE_CSV_CAPTION[] = QT_TRANSLATE_NOOP("TForm1", "Сохранить CSV…");
const char SAVE_STATUS_HINT[] =
    QT_TRANSLATE_NOOP("TForm1", "Итог последнего сохранения журнала: сколько строк и в какой файл");
// The save's status line, in the free strip along the bottom edge beside
// the simulated port's badge.
const QRect SAVE_STATUS_RECT(100, 225, 187, 12);
const QString CSV_FILTER = QStringLiteral("CSV (*.csv)");
const char NEW_RECORDING_CAPTION[] = QT_TRANSLATE_NOOP("TForm1", "Новая запись");
const char LOG_CSV_NAME[] = QT_TRANSLATE_NOOP("TForm1", "журнал.csv");
const char LOG_DRIFT[] = QT_TRANSLATE_NOOP("TForm1", "дрейф");

// The drift text is one of these four-character prefixes and the magnitude.
const QString DRIFT_BELOW = QStringLiteral("  - ");
const QString DRIFT_NONE = QStringLiteral("    ");
const QString DRIFT_ABOVE = QStringLiteral("  + ");

// The integer conversion's error for a reference text that does not convert.
QString InvalidIntegerText(const QString& text) {
    return QStringLiteral("'") + ShortenedForMessage(text, QUOTED_TEXT_MAX_LENGTH) +
           QStringLiteral("' is not a valid integer value");
}

// A timer's count restarts only when its interval changes; QTimer would
// restart a running timer at every set.
void SetTimerInterval(QTimer* timer, int interval) {
    if (timer->interval() != interval) timer->setInterval(interval);
}

// The keys on which a trackbar reports the end of an action at their release.
bool IsSliderKey(int key) {
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            return false;
    }
}

}  // namespace

QString ShortenedForMessage(const QString& text, int maxLength) {
    if (text.size() <= maxLength) return text;
    const QString ellipsis = QStringLiteral("…");
    qsizetype head = (maxLength - ellipsis.size() + 1) / 2;
    qsizetype tailStart = text.size() - (maxLength - ellipsis.size() - head);
    // Never half a character: a surrogate pair stays whole or goes whole.
    if (head > 0 && text.at(head - 1).isHighSurrogate()) --head;
    if (tailStart < text.size() && text.at(tailStart).isLowSurrogate()) ++tailStart;
    return text.left(head) + ellipsis + text.mid(tailStart);
}

TForm1::TForm1(lpt::TLptPlatform& platform, QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::TForm1>()),
      FPlatform(platform),
      FHistory(std::make_unique<TCodeHistory>()),
      FTimeBase(ProgramTimeBase()) {
    FReadBackWidths.fill(-1);
    ui->setupUi(this);
    // The tick's box takes its limits and start value from where the
    // --tick option reads them too.
    ui->SpinEdit2->SetMinValue(TRACKING_TICK_SHORTEST_MS);
    ui->SpinEdit2->SetMaxValue(TRACKING_TICK_LONGEST_MS);
    ui->SpinEdit2->SetValue(TRACKING_TICK_DEFAULT_MS);
    // Looked up once: the language is chosen before the window exists.
    FReadBackFormat = tr("Контр. кода  :  %1");
    FLogCode = tr(LOG_CODE);
    FLogDrift = QStringLiteral("  ") + tr(LOG_DRIFT);
    // The timers may change the controls a thousand times a second; the
    // screen gets them at the display's rate.
    new TFrameLimiter(this);
    FLog = new TCodeLog(ui->RichEdit1);
    ui->RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->RichEdit1, &QPlainTextEdit::customContextMenuRequested, this, &TForm1::ShowLogMenu);
    UseDesignFonts();
    UseDesignColours();
    AddHelp();
    setFixedSize(FORM_CLIENT_WIDTH, FORM_CLIENT_HEIGHT);
    move(FORM_LEFT, FORM_TOP);

    // The loop's two timers keep to their period (TTickTimer): a 1 ms tick
    // gives a thousand steps a second, where Qt's own timers skip a period
    // in a dozen or so. The line monitor and the drift display show what
    // the loop did; Qt's own timers serve them, and while the tick runs at
    // every millisecond they time out in its wake-ups.
    Timer1 = CreateTimer<QTimer>("Timer1", MONITOR_INTERVAL_MS, true);
    Timer2 = CreateTimer<TTickTimer>("Timer2", TRACKING_TICK_DEFAULT_MS, true);
    Timer3 = CreateTimer<TTickTimer>("Timer3", TRACKING_TICK_DEFAULT_MS, false);
    Timer4 = CreateTimer<QTimer>("Timer4", DRIFT_INTERVAL_MS, true);

    // Every control and timer carries a Tag, 0 at start; Qt's inner parts
    // of composite widgets are not controls of the window.
    for (QObject* control : findChildren<QObject*>()) {
        if (!control->objectName().isEmpty() && !control->objectName().startsWith(QLatin1String("qt_"))) {
            SetTag(control, 0);
        }
    }

    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
    connect(Timer3, &QTimer::timeout, this, &TForm1::Timer3Timer);
    connect(Timer4, &QTimer::timeout, this, &TForm1::Timer4Timer);
    connect(ui->SpinEdit2, &TSpinEdit::Change, this, &TForm1::SpinEdit2Change);
    connect(ui->SpinEdit1, &TSpinEdit::Change, this, &TForm1::SpinEdit1Change);
    connect(ui->TrackBar1, &QSlider::valueChanged, this, &TForm1::TrackBar1Change);
    connect(ui->TrackBar1, &QSlider::actionTriggered, this, &TForm1::TrackBar1Scroll);
    connect(ui->TrackBar1, &QSlider::sliderReleased, this, &TForm1::TrackBar1Change);
    ui->TrackBar1->installEventFilter(this);
    ui->ComboBox1->installEventFilter(this);
    connect(ui->Edit1, &QLineEdit::textChanged, this, &TForm1::Edit1Change);
    connect(ui->CheckBox1, &QCheckBox::toggled, this, &TForm1::CheckBox1Click);
    connect(ui->SpeedButton5, &QToolButton::clicked, this, &TForm1::SpeedButton5Click);
    AddHelpAction(this);

    UsePortBoxRules();
    // The wheel switches the port or steps a field only while it has the
    // focus; over any other, it goes on to the window.
    TFocusedWheel::GuardBoxes(this);
    FixControlSizes();
    KeepRepaintsToThemselves();
    FitTranslatedCaptions();
    ui->Edit1->setMaxLength(REFERENCE_MAX_LENGTH);
    ui->Edit2->setMaxLength(DRIFT_MAX_LENGTH);

    FormCreate();
}

void TForm1::KeepRepaintsToThemselves() {
    // The slider, the gauge and the line lamps repaint at every frame while
    // the code and the lines move. A widget that does not fill its own
    // background has its parent paint the area beneath it first: here a
    // group box, whose frame and title cost more to draw than the slider
    // itself. Filled from their own palette, which is the group box's, they
    // look the same and repaint alone.
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui->TrackBar1, ui->Gauge1, ui->SpeedButton1, ui->SpeedButton2}) {
        control->setAutoFillBackground(true);
    }
}

void TForm1::FixControlSizes() {
    // The controls sit at fixed places and sizes, with no layout to fit
    // them. Qt tells a control's parent to lay it out anew whenever its
    // text changes, which it does at every tick; a control whose size is
    // fixed needs no such turn.
    for (QWidget* control : findChildren<QWidget*>()) {
        if (control->objectName().isEmpty() || control->objectName().startsWith(QLatin1String("qt_"))) continue;
        if (control->parentWidget() == nullptr || control->parentWidget()->layout() != nullptr) continue;
        control->setFixedSize(control->size());
    }
    // A control that is not opaque is painted over its parent's
    // background, and the group boxes' framed backgrounds are the dearest
    // part of a frame: the controls that change at every tick paint their
    // own background, in the colour they would show through anyway.
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui->Label2, ui->SpinEdit1, ui->TrackBar1, ui->Edit2, ui->Gauge1}) {
        control->setAutoFillBackground(true);
    }
}

void TForm1::UsePortBoxRules() {
    // The port is chosen by the exact, case-sensitive text (SelectedPort()):
    // a typed text stays as typed. Qt would complete it to a list item by a
    // case-insensitive match and add a new text to the list on Enter.
    ui->ComboBox1->setCompleter(nullptr);
    ui->ComboBox1->setInsertPolicy(QComboBox::NoInsert);
}

TForm1::~TForm1() {
    FormDestroy();
    // The controls outlive this part of the object: hiding the window or
    // moving the focus while they are torn down must not reach a handler.
    ui->TrackBar1->removeEventFilter(this);
    ui->ComboBox1->removeEventFilter(this);
    for (QObject* control : findChildren<QObject*>()) {
        control->disconnect(this);
    }
}

int TForm1::Tag(const QObject* control) { return control->property("Tag").toInt(); }

void TForm1::SetTag(QObject* control, int tag) { control->setProperty("Tag", tag); }

template <typename TTimer>
QTimer* TForm1::CreateTimer(const char* name, int interval, bool enabled) {
    auto* timer = new TTimer(this);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(interval);
    if (enabled) timer->start();
    return timer;
}

void TForm1::UseDesignFonts() {
    QList<QWidget*> widgets = findChildren<QWidget*>();
    widgets.prepend(this);
    for (QWidget* widget : widgets) {
        if (!widget->testAttribute(Qt::WA_SetFont)) continue;
        QFont font = widget->font();
        if (font.pointSizeF() <= 0) continue;
        if (font.families().value(0) == DESIGN_FONT_FAMILY) {
            font.setFamilies(DESIGN_FONT_FAMILIES);
            font.setStyleHint(QFont::SansSerif);
        }
        font.setPixelSize(qRound(font.pointSizeF() * DESIGN_PIXELS_PER_INCH / POINTS_PER_INCH));
        widget->setFont(font);
    }
}

void TForm1::UseDesignColours() {
    // The design names system colours; they are taken from the palette of
    // the running system, not fixed at design time.
    for (QWidget* widget : findChildren<QWidget*>()) {
        const QString name = widget->property("Color").toString();
        QColor colour;
        if (name == QLatin1String("clBtnFace")) {
            colour = palette().color(QPalette::Button);
        } else if (name == QLatin1String("clBtnHighlight")) {
            colour = palette().color(QPalette::Light);
        }
        if (!colour.isValid()) continue;
        QPalette own = widget->palette();
        own.setColor(QPalette::Base, colour);
        own.setColor(QPalette::Window, colour);
        widget->setPalette(own);
    }
}

void TForm1::FormCreate() {
    Lpt = std::make_unique<lpt::TLptPortConnection>(FPlatform);
    if (!Lpt->IsOpen()) {
        const lpt::TPortOpenFailure failure = FPlatform.ExplainOpenFailure(FPlatform.GetLastError());
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("ERROR"), LptOpenErrorText(failure.Error), QMessageBox::Ok,
                        QApplication::activeWindow());
        box.setInformativeText(LptOpenFailureHint(failure));
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
        // exit() does nothing before the main loop runs: queue it, so that
        // the program ends as soon as that loop starts.
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(EXIT_START_FAILED); }, Qt::QueuedConnection);
    }

    ui->ComboBox1->clear();
    ui->ComboBox1->setEditText(QString());
    for (const lpt::TLptLegacyPort& port : lpt::LPT_LEGACY_PORTS) {
        if (Lpt->ProbePort(port.Selector)) ui->ComboBox1->addItem(QString::fromLatin1(port.Text));
    }
    if (ui->ComboBox1->count() > 0) {
        ui->ComboBox1->setCurrentIndex(0);
    } else if (Lpt->IsOpen()) {
        // Every access now goes to the port at 0x278, where nothing answers:
        // say so once, in a box that leaves the window usable.
        QMessageBox* notice =
            OpenApplicationError(this, tr("Параллельный порт не найден ни по одному из адресов $3BC, $378, $278: "
                                          "выходной код никуда не выводится"));
        notice->setInformativeText(LptOtherPortsHint(FPlatform.OtherParallelPorts()));
    }
}

QString TForm1::ReferenceText() const { return ui->Edit1->text(); }

int TForm1::TrackingTickMs() const {
    // As SpinEdit2Change reads the box.
    int interval = 0;
    if (!TryStrToInt(ui->SpinEdit2->Text(), interval) || ui->SpinEdit2->Clamped(interval) != interval) {
        return Timer2->interval();
    }
    return interval;
}

bool TForm1::SinglePulseMode() const { return ui->RadioButton1->isChecked(); }

bool TForm1::TrackingOn() const { return ui->CheckBox1->isChecked(); }

bool TForm1::PulseSpent() const { return Tag(Timer3) != 0; }

void TForm1::ShowSimulatedMark() {
    if (FSimulatedMark != nullptr) return;
    // A badge in the free strip along the window's bottom edge, clear of
    // every control, and the same colour on the window's icon: the captions
    // and texts stay those of the real program.
    FSimulatedMark = new QLabel(tr(SIMULATED_BADGE), ui->Panel1);
    FSimulatedMark->setObjectName(QStringLiteral("SimulatedMark"));
    FSimulatedMark->setToolTip(tr(SIMULATED_NOTE) + u'\n' +
                               tr("Щелчок по значку или %1: показать окно «Имитатор»")
                                   .arg(SIMULATOR_SHORTCUT.toString(QKeySequence::NativeText)));
    FSimulatedMark->setCursor(Qt::PointingHandCursor);
    FSimulatedMark->installEventFilter(this);
    auto* shortcut = new QShortcut(SIMULATOR_SHORTCUT, this);
    shortcut->setObjectName(QStringLiteral("SimulatorShortcut"));
    connect(shortcut, &QShortcut::activated, this, &TForm1::SimulatorWindowAsked);
    FSimulatedMark->setAlignment(Qt::AlignCenter);
    FSimulatedMark->setAutoFillBackground(true);
    QPalette badge = FSimulatedMark->palette();
    badge.setColor(QPalette::Window, SIMULATED_COLOUR);
    badge.setColor(QPalette::WindowText, Qt::white);
    FSimulatedMark->setPalette(badge);
    QFont font = FSimulatedMark->font();
    font.setPixelSize(SIMULATED_BADGE_FONT_PIXELS);
    font.setBold(true);
    FSimulatedMark->setFont(font);
    FSimulatedMark->setGeometry(SIMULATED_BADGE_RECT);
    FSimulatedMark->show();

    QPixmap icon = windowIcon().pixmap(QSize(32, 32));
    QPainter painter(&icon);
    painter.fillRect(QRect(QPoint(icon.width() / 2, icon.height() / 2), icon.size() / 2), SIMULATED_COLOUR);
    painter.end();
    setWindowIcon(QIcon(icon));
}

void TForm1::FormActivate() {
    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, HINT_COLOUR);
    QToolTip::setPalette(hints);
}

void TForm1::FormDestroy() {
    Lpt.reset();
    Timer1->stop();
    Timer2->stop();
    Timer3->stop();
}

void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
    QWidget::changeEvent(event);
}

void TForm1::SpeedButton5Click() {
    QString text = tr("Это учебный пример системы автоматического слежения.\n\n"
                      "Project1, версия %1. Лицензия MIT: программу можно\n"
                      "свободно устанавливать, копировать и изменять.\n\n"
                      "Руководство: man Project1 и %2")
                       .arg(QStringLiteral(PROJECT1_VERSION), QString::fromLatin1(MANUAL_FILE));
    const QStringList documents = THelpWindow::DocumentFiles();
    text +=
        QStringLiteral("\n\n") + tr("Справка (F1): лабораторная работа %1\nи руководство пользователя %2 (они же в %3)")
                                     .arg(documents[0], documents[1], QString::fromLatin1(DOCUMENTS_FOLDER));
    if (FSimulatedMark != nullptr) text += QStringLiteral("\n\n") + tr(SIMULATED_NOTE);
#ifdef _WIN32
    text += QStringLiteral("\n\n") +
            tr("Лицензии программы, Qt и библиотек: папка %1")
                .arg(QDir::toNativeSeparators(QApplication::applicationDirPath() + QStringLiteral("/licenses")));
#endif
    QMessageBox box(QMessageBox::Information, tr("О программе"), text, QMessageBox::Ok, this);
    const QPushButton* help = box.addButton(THelpWindow::tr("Справка"), QMessageBox::HelpRole);
    box.exec();
    if (box.clickedButton() == help) THelpWindow::ShowFor(this);
}

std::uint8_t TForm1::SelectedPort() const {
    // The exact text, case and all; any other text, an empty one included,
    // selects the port at 0x278.
    const QString text = ui->ComboBox1->currentText();
    for (const lpt::TLptLegacyPort& port : lpt::LPT_LEGACY_PORTS) {
        if (text == QLatin1String(port.Text)) return port.Selector;
    }
    return lpt::LPT3;
}

void TForm1::ApplyTrackingStart(int tickMs, bool singlePulse) {
    ui->SpinEdit2->SetValue(tickMs);
    (singlePulse ? ui->RadioButton1 : ui->RadioButton2)->setChecked(true);
}

void TForm1::SetTrackingOn(bool on) { ui->CheckBox1->setChecked(on); }

void TForm1::SetOutputCode(int code) { ui->SpinEdit1->SetValue(code); }

void TForm1::SetLogging(bool on) { ui->CheckBox2->setChecked(on); }

TForm1::TTimers TForm1::Timers() const { return {Timer1, Timer2, Timer3, Timer4}; }

TForm1::TTrackingSteps TForm1::TakeOverTrackingSteps() {
    // The latch keeps running as its handlers start and stop it: the
    // scheduler follows it through LatchArmed, and no event loop fires it.
    for (QTimer* timer : {Timer1, Timer2, Timer4}) timer->stop();
    return TTrackingSteps(*this);
}

std::chrono::milliseconds TForm1::TTrackingSteps::TickPeriod() const {
    return std::chrono::milliseconds(FForm.Timer2->interval());
}

std::chrono::milliseconds TForm1::TTrackingSteps::LatchPeriod() const {
    return std::chrono::milliseconds(FForm.Timer3->interval());
}

bool TForm1::TTrackingSteps::LatchArmed() const { return FForm.Timer3->isActive(); }

void TForm1::TTrackingSteps::Tick() { FForm.Timer2Timer(); }

void TForm1::TTrackingSteps::Latch() { FForm.Timer3Timer(); }

int TForm1::OutputCode() const {
    // A typed value outside the byte range is on its way to being clamped by
    // the slider or the focus loss: the port and the reference get the
    // clamped code now, never its low byte.
    return ui->SpinEdit1->Clamped(ui->SpinEdit1->Value());
}

void TForm1::SpinEdit1Change() {
    const qint64 logged = FHistory->Added();
    ui->TrackBar1->setValue(ui->SpinEdit1->Value());
    Lpt->WritePort(SelectedPort(), lpt::LPT_DATA, static_cast<std::uint8_t>(OutputCode()));
    if (Tag(ui->SpinEdit1) == 0) {
        ui->Edit1->setText(QString::number(OutputCode()));
        SetTag(ui->SpinEdit1, 1);
        // The slider's handler logged this change before the capture; the
        // history keeps the reference the change itself set.
        if (FHistory->Added() != logged) FHistory->SetNewestReference(ui->Edit1->text());
    }
    emit CodeChanged();
}

void TForm1::TrackBar1Scroll() {
    // QAbstractSlider announces an action before it moves the value to the
    // new slider position. Move it here, silently, so that the handler runs
    // once for this notification and reads the new position; the slider's
    // own move then finds nothing left to change.
    {
        const QSignalBlocker silent(ui->TrackBar1);
        ui->TrackBar1->setValue(ui->TrackBar1->sliderPosition());
    }
    TrackBar1Change();
}

void TForm1::FitTranslatedCaptions() {
    // The places were designed for the Russian captions. A check box or radio
    // button whose translated caption is longer takes the room it lacks on
    // its left, where that room is free.
    const auto onForm = [this](const QWidget* widget, int growLeft) {
        return QRect(widget->mapTo(this, QPoint(-growLeft, 0)), widget->size() + QSize(growLeft, 0));
    };
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
        if (!check && qobject_cast<QRadioButton*>(button) == nullptr) continue;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room = button->style()->subElementRect(
            check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
        const int lacking = button->fontMetrics().boundingRect(button->text().trimmed()).width() - room.width();
        if (lacking <= 0) continue;
        const QRect wanted = onForm(button, lacking);
        const QList<QWidget*> others = findChildren<QWidget*>();
        const bool free = std::none_of(others.begin(), others.end(), [&](const QWidget* other) {
            return other != button && !other->isAncestorOf(button) && !button->isAncestorOf(other) &&
                   other->window() == this && other->isVisibleTo(this) && onForm(other, 0).intersects(wanted);
        });
        if (!free) continue;
        button->setFixedSize(button->width() + lacking, button->height());
        button->move(button->x() - lacking, button->y());
    }
}

void TForm1::AddHelp() {
    // The controls the design leaves without a hint get one; the designed
    // hints stay as they are, and where one leaves out the unit or the
    // connector pin, a second line shown under it says it.
    // The texts that name the DAC's range of codes take it from the DAC.
    const auto codes = [](const QString& text) { return text.arg(0).arg(lpt::TDac::LARGEST_CODE); };
    ui->Label2->setToolTip(codes(tr("Код, прочитанный из регистра данных порта (%1…%2)")));
    ui->Edit1->setToolTip(codes(tr("Опорный код (%1…%2): первый код после включения «Авто»; дрейф считается от него")));
    ui->RichEdit1->setToolTip(
        tr("Журнал изменений кода: время, код, дрейф.\nПравая кнопка мыши: сохранить журнал в файл CSV"));
    const std::initializer_list<std::pair<QWidget*, QString>> details = {
        {ui->TrackBar1, codes(tr("Код %1…%2 (вверху %1) на линиях данных D0–D7, контакты 2–9"))},
        {ui->SpinEdit1, codes(tr("Код %1…%2 на линиях данных D0–D7, контакты 2–9"))},
        {ui->SpinEdit2, tr("Период такта слежения в миллисекундах, %1…%2")
                            .arg(TRACKING_TICK_SHORTEST_MS)
                            .arg(TRACKING_TICK_LONGEST_MS)},
        {ui->Edit2, tr("Отклонение выходного кода от опорного, в кодах")},
        {ui->SpeedButton1, tr("Горит, пока линия Pin11 (контакт 10, nAck) в лог. 0")},
        {ui->SpeedButton2, tr("Горит, пока линия Pin10 (контакт 11, Busy) в лог. 0")},
        {ui->SpeedButton3, tr("Зелёная: обе линии в покое, код не меняется; красная: обе линии в лог. 0")},
        {ui->SpeedButton4, tr("Зелёная: обе линии в покое, код не меняется; красная: обе линии в лог. 0")},
        {ui->CheckBox2, tr("Каждое изменение кода записывается строкой в журнал внизу")},
    };
    for (const auto& [control, detail] : details) {
        control->setProperty(HINT_DETAIL, detail);
        control->installEventFilter(this);
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FSimulatedMark && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit SimulatorWindowAsked();
        return true;
    }
    if (event->type() == QEvent::ToolTip) {
        auto* control = qobject_cast<QWidget*>(watched);
        const QString detail = control != nullptr ? control->property(HINT_DETAIL).toString() : QString();
        if (!detail.isEmpty() && !control->toolTip().isEmpty()) {
            const auto* help = static_cast<QHelpEvent*>(event);
            QToolTip::showText(help->globalPos(), control->toolTip() + u'\n' + detail, control);
            return true;
        }
    }
    // A trackbar reports the end of every keyboard action at the key's
    // release, and of a click on its channel at the button's release, even
    // though the position does not change then.
    if (watched == ui->TrackBar1) {
        if (event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat() && IsSliderKey(key->key())) TrackBar1Change();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // A press that is not a drag of the thumb was a click on the
            // channel; a drag ends with sliderReleased instead.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const int channelButtons = ui->TrackBar1->style()->styleHint(QStyle::SH_Slider_PageSetButtons);
            if (!ui->TrackBar1->isSliderDown() && (mouse->button() & channelButtons) &&
                mouse->buttons() == Qt::NoButton) {
                TrackBar1Change();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::TrackBar1Change() {
    ui->SpinEdit1->SetValue(ui->TrackBar1->value());
    if (ui->CheckBox2->isChecked()) {
        // The log is bounded (its oldest lines go first), so appending never
        // fails and never keeps a code from the port.
        const QDateTime now = QDateTime::currentDateTime();
        const int code = ui->SpinEdit1->Value();
        const QString drift = ui->Edit2->text();
        FLog->Append(now.time().toString(QStringLiteral("hh:mm:ss")) + FLogCode + QString::number(code) + FLogDrift +
                     drift);
        FHistory->Add(FTimeBase.Now(), code, drift, ui->Edit1->text());
    }
}

void TForm1::FlushLog() { FLog->Flush(); }

const TCodeHistory& TForm1::History() const { return *FHistory; }

void TForm1::ShowLogMenu(const QPoint& position) {
    std::unique_ptr<QMenu> menu(ui->RichEdit1->createStandardContextMenu(position));
    menu->addSeparator();
    QAction* save = menu->addAction(tr(SAVE_CSV_CAPTION));
    save->setEnabled(FHistory->Size() > 0);
    connect(save, &QAction::triggered, this, [this] {
        const TCsvSaveChoice choice = AskCsvSave(this, tr(SAVE_CSV_CAPTION), tr(LOG_CSV_NAME), CSV_FILTER);
        if (!choice.Path.isEmpty()) SaveHistory(choice.Path, choice.Dialect);
    });
    // Apart from the save: a slip of the mouse must not erase the record.
    menu->addSeparator();
    QAction* fresh = menu->addAction(tr(NEW_RECORDING_CAPTION));
    fresh->setObjectName(QStringLiteral("NewRecording"));
    connect(fresh, &QAction::triggered, this, &TForm1::StartNewRecording);
    menu->exec(ui->RichEdit1->mapToGlobal(position));
}

void TForm1::ClearHistory() {
    FHistory->Clear();
    FSavedChanges = 0;
    ++FRecording;
}

bool TForm1::HasUnsavedHistory() const { return FHistory->Added() > FSavedChanges; }

void TForm1::StartNewRecording() {
    const bool unsaved = HasUnsavedHistory() || (FOtherUnsaved && FOtherUnsaved());
    if (unsaved && !AskToEraseUnsaved(this)) return;
    ClearHistory();
    emit NewRecordingStarted();
}

void TForm1::SaveHistory(const QString& path) { SaveHistory(path, TCsvDialect::Rfc4180); }

void TForm1::SaveHistory(const QString& path, TCsvDialect dialect) {
    const QString file = QFileInfo(path).fileName();
    ShowSaveStatus(tr("Сохраняется %1…").arg(file), path);
    TCsvSaver::Shared().Save(
        path, FHistory->Size(),
        InCsvDialect(dialect, [snapshot = FHistory->Snapshot(), wallStart = FTimeBase.WallStart()](
                                  const TCsvChunkSink& sink) { CodeHistoryCsv(snapshot, wallStart, sink); }),
        this, [this, file, changes = FHistory->Added(), recording = FRecording](const TCsvSaveResult& result) {
            if (result.Saved) {
                if (recording == FRecording) FSavedChanges = std::max(FSavedChanges, changes);
                ShowSaveStatus(tr("Записано строк: %1, файл %2").arg(result.Rows).arg(file), result.Path);
            } else {
                ShowSaveStatus(QString(), QString());
                OpenSaveFailure(this, result);
            }
            emit CsvSaved(result.Path, result.Saved);
        });
}

void TForm1::ShowSaveStatus(const QString& text, const QString& path) {
    if (FSaveStatus == nullptr) {
        FSaveStatus = new TElidedLabel(ui->Panel1);
        FSaveStatus->setObjectName(QStringLiteral("SaveStatus"));
        FSaveStatus->setGeometry(SAVE_STATUS_RECT);
        QFont font = FSaveStatus->font();
        font.setPixelSize(SIMULATED_BADGE_FONT_PIXELS);
        FSaveStatus->setFont(font);
        FSaveStatus->show();
    }
    // A long file name is cut in the middle; the whole text and path are in
    // the hint.
    FSaveStatus->setText(text);
    FSaveStatus->setToolTip(path.isEmpty() ? tr(SAVE_STATUS_HINT) : tr(SAVE_STATUS_HINT) + QLatin1Char('\n') + path);
}

void TForm1::CheckBox1Click() {
    if (ui->CheckBox1->isChecked()) SetTag(ui->SpinEdit1, 0);
}

bool TForm1::IsPin10High() { return lpt::SensorLines(Lpt->ReadPort(SelectedPort(), lpt::LPT_STATE)).Pin10High; }

bool TForm1::IsPin11High() { return lpt::SensorLines(Lpt->ReadPort(SelectedPort(), lpt::LPT_STATE)).Pin11High; }

void TForm1::Timer1Timer() {
    const std::uint8_t readBack = Lpt->ReadPort(SelectedPort(), lpt::LPT_DATA);
    const QString readBackText = FReadBackFormat.arg(readBack);
    // The same text again would cost a layout of the text for nothing, a
    // thousand times a second.
    if (ui->Label2->text() != readBackText) {
        ui->Label2->setText(readBackText);
        // The label fits its width to its text, as the designed label sizes
        // itself: "255" must not be cut off in a font wider than the
        // design's. Working out a text's width is the dearest part of a
        // tick, and there are only 256 texts: each is measured once.
        int& width = FReadBackWidths[readBack];
        if (width < 0) width = ui->Label2->sizeHint().width();
        if (ui->Label2->width() != width) ui->Label2->setFixedSize(width, ui->Label2->height());
    }
    ui->SpeedButton1->setEnabled(!IsPin11High());
    ui->SpeedButton2->setEnabled(!IsPin10High());
}

void TForm1::SpinEdit2Change() {
    // While the user types, the field may hold 0, a negative number or no
    // number at all until it loses the focus. Such a text keeps the period
    // the timers have: 0 would make them fire at every turn of the event
    // loop, and tracking would race at its fastest rate while the user is
    // still typing.
    int interval = 0;
    if (!TryStrToInt(ui->SpinEdit2->Text(), interval) || ui->SpinEdit2->Clamped(interval) != interval) return;
    if (Timer2->interval() != interval) FLateTicks.Restart();
    SetTimerInterval(Timer2, interval);
    SetTimerInterval(Timer3, interval);
}

void TForm1::StepCode(int step) {
    // The code is changed only through the spin edit, whose step clamps it
    // (also from a typed text at the edge of the int range) and runs the
    // write and the log.
    ui->SpinEdit1->stepBy(step);
}

void TForm1::StepTowardsAgreement() {
    if (!IsPin10High()) {
        StepCode(+1);
    } else if (!IsPin11High()) {
        StepCode(-1);
    }
}

// Every line test below reads the status register anew, and the lines may
// move between two reads: the tests are made one by one, in this order, and
// stop as soon as the answer is known.
void TForm1::Timer2Timer() {
    if (!ui->CheckBox1->isChecked()) {
        FLateTicks.Restart();
        return;
    }
    FLateTicks.Tick(FTimeBase.Now(), std::chrono::milliseconds(Timer2->interval()));

    if ((IsPin10High() && IsPin11High()) || (!IsPin10High() && !IsPin11High())) {
        ui->SpeedButton3->setEnabled(true);
    } else if (ui->RadioButton2->isChecked()) {
        ui->SpeedButton3->setEnabled(false);
        StepTowardsAgreement();
    }

    if (ui->RadioButton1->isChecked()) {
        if (IsPin10High() && IsPin11High()) {
            SetTag(Timer3, 0);
        } else if (!Timer3->isActive()) {
            // A departure that lasts over several ticks must not push the
            // pulse step further away: start() would restart the count.
            Timer3->start();
        }
    }

    ui->SpeedButton4->setVisible(!IsPin10High() && !IsPin11High());
}

void TForm1::Timer3Timer() {
    // Tag 0: the latch is armed. The direction is the one the lines show
    // now, one period after the departure was seen.
    if (Tag(Timer3) == 0) {
        ui->SpeedButton3->setEnabled(false);
        StepTowardsAgreement();
        SetTag(Timer3, 1);
    }
    Timer3->stop();
}

void TForm1::Timer4Timer() {
    if (!ui->CheckBox1->isChecked()) return;

    const QString referenceText = ui->Edit1->text();
    int reference = 0;
    if (!TryStrToInt(referenceText, reference)) {
        ReportReferenceError(InvalidIntegerText(referenceText));
        return;
    }
    if (!ui->Gauge1->SetMaxValue(reference)) {
        ReportReferenceError(TGauge::RangeErrorText());
        return;
    }
    ClearReferenceError();

    // 64 bits: a typed reference near the int range's end less a code still
    // waiting for its clamp may not fit in an int.
    const qint64 code = ui->SpinEdit1->Value();
    qint64 drift = 0;
    QString driftText;
    if (reference > code) {
        drift = reference - code;
        driftText = DRIFT_BELOW + QString::number(drift);
    } else if (reference == code) {
        driftText = DRIFT_NONE + QString::number(drift);
    } else {
        drift = code - reference;
        driftText = DRIFT_ABOVE + QString::number(drift);
    }
    // Set again, an unchanged text would still be laid out and repainted.
    if (ui->Edit2->text() != driftText) ui->Edit2->setText(driftText);
    // The gauge clamps to its upper limit, the reference, an int.
    ui->Gauge1->SetProgress(int(std::min<qint64>(drift, std::numeric_limits<int>::max())));
}

void TForm1::Edit1Change() {
    // The drift display reports a wrong reference only while tracking is
    // on; its box must not outlive the error when tracking was switched off
    // before the reference was corrected.
    if (FReferenceError.isEmpty()) return;
    int reference = 0;
    if (TryStrToInt(ui->Edit1->text(), reference) && ui->Gauge1->AcceptsMaxValue(reference)) ClearReferenceError();
}

void TForm1::ReportReferenceError(const QString& message) {
    // Timer4 raises the same error every millisecond while the reference
    // stays wrong: it is reported once, in a box that leaves the window
    // usable. A box the user has closed stays closed until the error
    // changes.
    if (message == FReferenceError) return;
    FReferenceError = message;
    if (FReferenceErrorBox && FReferenceErrorBox->isVisible()) {
        FReferenceErrorBox->setText(ErrorBoxText(message));
    } else {
        FReferenceErrorBox = OpenApplicationError(this, message);
    }
}

void TForm1::ClearReferenceError() {
    FReferenceError = QString();
    if (FReferenceErrorBox && FReferenceErrorBox->isVisible()) FReferenceErrorBox->close();
}
