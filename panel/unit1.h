// The control panel window: port choice, output code and its log, the line
// monitor, automatic tracking and the drift display.
//
// The window keeps no state of its own beyond the port connection: the
// output code, the reference, the drift text and the flags live in the
// controls' values, texts and Tags, and every handler reads them afresh.
// Handlers run on the user-interface thread only; they nest where one sets a
// control whose change signal fires at once, and where a modal box runs its
// own event loop, which keeps the timers firing.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "lptio.h"
#include "lptplatform.h"

class QEvent;
class QMessageBox;
class QTimer;

namespace Ui {
class TForm1;
}

// The program's exit status after the start-up box for a port access that
// did not open.
inline constexpr int EXIT_START_FAILED = 1;

// The systems whose port-open errors the start-up box explains.
enum class TPortSystem { Linux, Windows };

#ifdef Q_OS_WIN
inline constexpr TPortSystem NATIVE_PORT_SYSTEM = TPortSystem::Windows;
#else
inline constexpr TPortSystem NATIVE_PORT_SYSTEM = TPortSystem::Linux;
#endif

// The text as a message quotes it: beyond maxLength characters, its middle
// is replaced by an ellipsis.
QString ShortenedForMessage(const QString& text, int maxLength);

// The start-up error box's text for the last-error value of the failed open.
QString LptOpenErrorText(std::uint32_t error);

// What the user can do about that value on the given system; shown under
// the text.
QString LptOpenErrorHint(std::uint32_t error, TPortSystem system);

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Over the port access of the system the program was built for.
    explicit TForm1(QWidget* parent = nullptr);
    // Over the given port access, which must outlive the window.
    explicit TForm1(lpt::TLptPlatform& platform, QWidget* parent = nullptr);
    ~TForm1() override;

    // A control's Tag: an integer carried by the control, 0 until set.
    static int Tag(const QObject* control);
    static void SetTag(QObject* control, int tag);

public slots:
    void FormCreate();
    void FormActivate();
    void FormDestroy();
    void SpeedButton5Click();
    void SpinEdit1Change();
    void TrackBar1Change();
    void CheckBox1Click();
    void Timer1Timer();
    void SpinEdit2Change();
    void Timer2Timer();
    void Timer3Timer();
    void Timer4Timer();
    void Edit1Change();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::uint8_t SelectedPort() const;
    bool IsPin10High();
    bool IsPin11High();

    void TrackBar1Scroll();
    int OutputCode() const;
    void StepCode(int step);
    void StepTowardsAgreement();
    void ReportReferenceError(const QString& message);
    void ClearReferenceError();
    QTimer* CreateTimer(const char* name, int interval, bool enabled);
    void UseDesignFonts();
    void UseDesignColours();
    void UsePortBoxRules();

    std::unique_ptr<Ui::TForm1> ui;
    lpt::TLptPlatform& FPlatform;
    std::unique_ptr<lpt::TLptPortConnection> Lpt;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;
    QTimer* Timer4 = nullptr;
    // The drift display's persisting error: its message while it lasts
    // (null when there is none), and the box reporting it while that is open.
    QString FReferenceError;
    QPointer<QMessageBox> FReferenceErrorBox;
};
