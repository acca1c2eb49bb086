// The simulator window's saves: the record and its quality figures as CSV
// ("Сохранить CSV…"), the chart as a picture ("Сохранить график…"), the
// report as PDF ("Сохранить отчёт…", under the student's name), a fresh
// recording ("Новая запись"), and the status line that tells the outcome of
// the last save. The files are written on the saving thread (TCsvSaver)
// while the plant and the loop go on; a failure is reported in a box that
// leaves the window usable.
#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "chartpicture.h"
#include "csvdialect.h"
#include "labreport.h"
#include "plant.h"
#include "qualitysummary.h"
#include "timebase.h"

class QLabel;
class QPushButton;
class QWidget;
class TLoopRecorder;

// What the saves take from the rest of the window, read as a save starts.
struct TSaveSources {
    // The chart as a picture or a report draws it, with its caption.
    std::function<TChartPicture()> Picture;
    std::function<QSize()> PictureSize;
    // The main window's tick and mode; none where they are not known.
    std::function<std::optional<TTrackingSettings>()> Tracking;
    std::function<TFiguresCover()> Cover;
    std::function<std::optional<TStepReport>()> LastStep;
    // The tracking ticks that came late over the last `spanSeconds` (the
    // figures' span); none where they are not timed.
    std::function<std::optional<TLateTickFigures>(double spanSeconds)> LateTicks;
};

class TSavesPanel : public QObject {
    Q_OBJECT

public:
    // The window holds the panel's boxes and dialogs; the plant, the
    // recorder and the time base must outlive the panel.
    TSavesPanel(QWidget* window, lpt::TLptPlant& plant, const TLoopRecorder& recorder, const TTimeBase& timeBase,
                TSaveSources sources);

    QPushButton* SaveCsvButton() const { return FSaveCsv; }
    QPushButton* SaveChartButton() const { return FSaveChart; }
    QPushButton* SaveReportButton() const { return FSaveReport; }
    QPushButton* NewRecordingButton() const { return FNewRecording; }
    QLabel* StatusLine() const { return FSaveStatus; }

    // TSimWindow::SaveCsvTo, SaveChartTo, SaveReportTo.
    void SaveCsvTo(const QString& path, TCsvDialect dialect);
    bool SaveChartTo(const QString& path);
    void SaveReportTo(const QString& path);
    // Whether the record holds samples that no save has written yet.
    bool HasUnsavedRecord() const;
    // A fresh recording started: the saves of earlier ones say nothing of it.
    void RecordCleared();
    void SetOtherRecordUnsaved(std::function<bool()> unsaved) { FOtherUnsaved = std::move(unsaved); }
    void SetStudent(const TStudent& student) { FStudent = student; }
    const std::optional<TStudent>& Student() const { return FStudent; }

signals:
    void CsvSaved(const QString& path, bool saved);
    void ReportSaved(const QString& path, bool saved);
    // "Новая запись", asked after the question about what is not saved.
    void NewRecordingRequested();

private:
    void BuildButtons();
    void SetToolTips();
    void NewRecordingClick();
    void SaveCsvClick();
    void SaveChartClick();
    void SaveReportClick();
    // Asks whose report it is; false when the user cancelled.
    bool AskStudentName();
    // Says in the status line that a save started, and where.
    void ShowSaving(const QString& path, const QString& otherPath = QString());
    void ShowChartFailure(const QString& path, const QString& problem);
    TLabReport Report() const;
    std::chrono::microseconds PlantStart() const;

    QWidget* FWindow;
    lpt::TLptPlant& FPlant;
    const TLoopRecorder& FRecorder;
    const TTimeBase& FTimeBase;
    TSaveSources FSources;
    // The record's count of samples taken (kept and dropped) that the last
    // save wrote, and the recording it belongs to: a save of an earlier
    // recording that ends after "Новая запись" says nothing of this one.
    std::uint64_t FSavedSamples = 0;
    int FRecording = 0;
    std::function<bool()> FOtherUnsaved;
    std::optional<TStudent> FStudent;
    QPushButton* FSaveCsv = nullptr;
    QPushButton* FSaveChart = nullptr;
    QPushButton* FSaveReport = nullptr;
    QPushButton* FNewRecording = nullptr;
    // The outcome of the last save.
    QLabel* FSaveStatus = nullptr;
};
