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
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "csvdialect.h"
#include "lptio.h"
#include "lptplatform.h"
#include "ticklateness.h"
#include "timebase.h"

class QEvent;
class QLabel;
class QMessageBox;
class QPoint;
class QTimer;
class TCodeHistory;
class TCodeLog;

namespace Ui {
class TForm1;
}

// The text as a message quotes it: beyond maxLength characters, its middle
// is replaced by an ellipsis.
QString ShortenedForMessage(const QString& text, int maxLength);

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Over the given port access, which must outlive the window.
    explicit TForm1(lpt::TLptPlatform& platform, QWidget* parent = nullptr);
    ~TForm1() override;

    // A control's Tag: an integer carried by the control, 0 until set.
    static int Tag(const QObject* control);
    static void SetTag(QObject* control, int tag);

    // The log box gets its lines at the display's rate; this shows the ones
    // still on their way at once.
    void FlushLog();
    // Every logged code change, kept for export beside the log box.
    const TCodeHistory& History() const;
    // Saves the history as it is now as CSV, written on the saving thread
    // (TCsvSaver) while the loop goes on. The status line then says how
    // many rows went into which file; a failure is reported in a box and
    // loses nothing of the history. CsvSaved tells either outcome.
    void SaveHistory(const QString& path);
    // The same in either form of CSV file (TCsvDialect).
    void SaveHistory(const QString& path, TCsvDialect dialect);
    // A fresh recording: the history starts empty (the log box keeps its
    // lines).
    void ClearHistory();
    // Whether the history holds changes that no save has written yet.
    bool HasUnsavedHistory() const;
    // Tells whether the program's other records hold what no save has
    // written yet: a fresh recording erases them too. Null: none.
    void SetOtherRecordUnsaved(std::function<bool()> unsaved) { FOtherUnsaved = std::move(unsaved); }
    // "Новая запись": asks first when a record holds what is not saved
    // (AskToEraseUnsaved), then empties the history and says so
    // (NewRecordingStarted).
    void StartNewRecording();
    // The time base of the history's times; the program's own unless a test
    // gives another.
    const TTimeBase& TimeBase() const { return FTimeBase; }
    void UseTimeBase(const TTimeBase& base) { FTimeBase = base; }
    // The reference field's text as it stands, for the simulator window.
    QString ReferenceText() const;
    // The tracking tick as the timers take it from its box (the period they
    // keep while the box holds no valid number), and whether single-pulse
    // mode ("Имп.") is chosen: for the settings saved beside the figures.
    int TrackingTickMs() const;
    bool SinglePulseMode() const;
    // Whether tracking is on ("Авто"), and whether the single-pulse latch
    // has made its step and waits for both lines to be high again: for the
    // simulator window's words on what the loop does.
    bool TrackingOn() const;
    bool PulseSpent() const;

    // The start settings, set as the user sets them: the tracking tick
    // ("Скор. авто"), single-pulse ("Имп.") or continuous ("Непр.") mode, and
    // tracking on or off ("Авто").
    void ApplyTrackingStart(int tickMs, bool singlePulse);
    void SetTrackingOn(bool on);
    // The output code as the port and the reference get it, and a code set
    // as typing it into its box does.
    int OutputCode() const;
    void SetOutputCode(int code);
    // "Log": whether each code change goes into the log box.
    void SetLogging(bool on);

    // The window's timers, for a benchmark that counts their ticks: the line
    // monitor, the tracking tick, the single-pulse latch and the drift
    // display.
    struct TTimers {
        const QTimer* Monitor;
        const QTimer* Tick;
        const QTimer* Latch;
        const QTimer* Drift;
    };
    TTimers Timers() const;

    // The tracking ticks that came late while tracking was on, at moments
    // on the window's time base (TimeBase()).
    const TTickLateness& LateTicks() const { return FLateTicks; }

    // The tracking loop's two handlers, for a scheduler that runs them on a
    // clock of its own in place of the event loop: the window's timers stand
    // still from then on. The scheduler calls Tick once per TickPeriod, and
    // Latch one LatchPeriod after a handler armed the latch, for as long as
    // it stays armed; at equal times the latch goes first.
    class TTrackingSteps {
    public:
        std::chrono::milliseconds TickPeriod() const;
        std::chrono::milliseconds LatchPeriod() const;
        bool LatchArmed() const;
        void Tick();
        void Latch();

    private:
        friend class TForm1;
        explicit TTrackingSteps(TForm1& form) : FForm(form) {}
        TForm1& FForm;
    };
    TTrackingSteps TakeOverTrackingSteps();

    // Marks the window as running on a simulated port, so that nobody takes
    // it for hardware. A click on the mark, or Ctrl+I, then asks for the
    // simulator window (SimulatorWindowAsked()).
    void ShowSimulatedMark();

signals:
    // A save asked for by SaveHistory has ended, written or not.
    void CsvSaved(const QString& path, bool saved);
    // The user started a fresh recording ("Новая запись" in the log box's
    // menu): the history is empty, and the program starts one in every other
    // record it keeps.
    void NewRecordingStarted();
    // The user asked to see the simulator window again.
    void SimulatorWindowAsked();
    // The output code changed, however it was changed: typed, by the slider,
    // or by the loop's step. Sent after the port got the new code.
    void CodeChanged();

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
    void ShowLogMenu(const QPoint& position);
    void ShowSaveStatus(const QString& text, const QString& path);
    void StepCode(int step);
    void StepTowardsAgreement();
    void ReportReferenceError(const QString& message);
    void ClearReferenceError();
    template <typename TTimer>
    QTimer* CreateTimer(const char* name, int interval, bool enabled);
    void UseDesignFonts();
    void UseDesignColours();
    void UsePortBoxRules();
    void FixControlSizes();
    void KeepRepaintsToThemselves();
    void AddHelp();
    void FitTranslatedCaptions();

    std::unique_ptr<Ui::TForm1> ui;
    lpt::TLptPlatform& FPlatform;
    std::unique_ptr<lpt::TLptPortConnection> Lpt;
    std::unique_ptr<TCodeHistory> FHistory;
    TTimeBase FTimeBase;
    TTickLateness FLateTicks;
    TCodeLog* FLog = nullptr;
    // The history's count of changes (TCodeHistory::Added) that the last
    // save wrote, and the recording it belongs to: a save of an earlier
    // recording that ends after "Новая запись" says nothing of this one.
    qint64 FSavedChanges = 0;
    int FRecording = 0;
    std::function<bool()> FOtherUnsaved;
    QLabel* FSimulatedMark = nullptr;
    // The outcome of the last save.
    QLabel* FSaveStatus = nullptr;
    // The read-back label's width for each value it shows, -1 until
    // measured.
    std::array<int, 256> FReadBackWidths;
    // The read-back label's text in the program's language, with a place
    // for the value.
    QString FReadBackFormat;
    // The log line's words around the code, in the program's language.
    QString FLogCode;
    QString FLogDrift;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;
    QTimer* Timer4 = nullptr;
    // The drift display's persisting error: its message while it lasts
    // (null when there is none), and the box reporting it while that is open.
    QString FReferenceError;
    QPointer<QMessageBox> FReferenceErrorBox;
};
