// The simulator window ("Имитатор"), shown only on the simulated port: the
// plant's controls, the two sensor lines, and a strip chart of the target,
// the output code and the main window's reference, with CSV export.
// The window composes its panels and lays them out: the plant settings
// (TPlantSettingsPanel), the lines (TLinesPanel), the step experiment
// (TStepPanel), the quality figures (TQualityPanel), the chart's controls
// (TChartControls) and the saves (TSavesPanel); it places itself beside the
// main window (placement.h).
//
// It sees the loop through a narrow view only: the plant (code, target,
// lines, settings) and a function that gives the main window's reference
// text. It never reaches into the main window and changes nothing there.
// The plant's samples are recorded as the plant makes them (every grid step
// and every code write), so nothing between two frames is missed; the chart
// is redrawn at the display's rate, never at the loop's, and no more often
// than it moves by a pixel column.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "chartcontrols.h"
#include "csvdialect.h"
#include "framelimiter.h"
#include "placement.h"
#include "labreport.h"
#include "plant.h"
#include "samplerecord.h"
#include "ticklateness.h"
#include "timebase.h"
#include "looprecorder.h"
#include "qualitypanel.h"
#include "qualitysummary.h"
#include "stepresponse.h"
#include "trackingstate.h"

class QHBoxLayout;
class QSplitter;
class QTimer;
class QVBoxLayout;
class QWidget;
class TLinesPanel;
class TPlantSettingsPanel;
class TSavesPanel;
class TStepPanel;
class TStripChart;

class TSimWindow : public QWidget {
    Q_OBJECT

public:
    // About 30 frames a second, as the main window paints.
    static constexpr int FRAME_INTERVAL_MS = TFrameLimiter::FRAME_INTERVAL_MS;
    static constexpr QSize CHART_PICTURE_SIZE = TChartControls::CHART_PICTURE_SIZE;
    static constexpr std::chrono::hours WHOLE_RECORD_SPAN = TQualityPanel::WHOLE_RECORD_SPAN;

    // The plant must outlive the window; `referenceText` gives the main
    // window's reference field as it reads now.
    TSimWindow(lpt::TLptPlant& plant, std::function<QString()> referenceText, QWidget* parent = nullptr);
    ~TSimWindow() override;

    // Shows the window beside the main window without covering it, within
    // the screen's available area: on the right, else on the left, else
    // below it, taking all the room on that side.
    void ShowBeside(const QWidget& mainWindow);
    // Shows the window again where it was, in front, after the user closed
    // it.
    void Reopen();

    const TSampleRecord& Record() const { return FRecorder.Record(); }
    const TLoopRecorder& Recorder() const { return FRecorder; }
    // The plant's start as time since the program started: the record's
    // times count from it, the CSV's from the program's start.
    std::chrono::microseconds PlantStart() const { return FTimeBase.Since(FPlant.StartedAt()); }
    const TTimeBase& TimeBase() const { return FTimeBase; }
    // The main window's tick and mode for the figures' file, read at each
    // save; without it those columns stay empty.
    void SetTrackingSettings(std::function<TTrackingSettings()> settings) { FTrackingSettings = std::move(settings); }
    // The main window's tracking as it stands, read at every frame so that
    // "Линии" says what the loop does with the lines; without it, what
    // continuous tracking does.
    void SetTrackingState(std::function<TTrackingState()> state) { FTrackingState = std::move(state); }
    // The time base of the program's records; a test gives one on the
    // plant's clock.
    void UseTimeBase(const TTimeBase& base) { FTimeBase = base; }
    // A fresh recording: the record starts empty, the chart with it.
    void ClearRecord();
    // Whether the record holds samples that no save has written yet.
    bool HasUnsavedRecord() const;
    // Tells whether the program's other records hold what no save has
    // written yet: a fresh recording erases them too. Null: none.
    void SetOtherRecordUnsaved(std::function<bool()> unsaved);
    // Whose report it is: asked at the first "Сохранить отчёт…" of the
    // program's run (proposing the name remembered from earlier runs) and
    // again from the button's context menu; a test sets it.
    void SetStudent(const TStudent& student);
    const std::optional<TStudent>& Student() const;
    // The size "Сохранить график…" draws at now.
    QSize PictureSize() const;
    // The chart's span ("Отрезок"), set as the user sets it.
    void SetChartSpanSeconds(int seconds);
    // The main window's late tracking ticks, which must outlive this
    // window: "Качество слежения", the figures' file and the report count
    // them over the figures' span. Without them none are told.
    void FollowLateTicks(const TTickLateness& lateness);
    // The late ticks over the last `spanSeconds` (the figures' span).
    std::optional<TLateTickFigures> LateTicksOver(double spanSeconds) const;

public slots:
    // One display frame: the plant caught up, the lines and the chart shown
    // as they are now.
    void Refresh();
    // Saves the record as it is now to the file, and the quality figures as
    // they stand (over the chart's span) with the settings beside it
    // (QualitySummaryPath), both written on the saving thread (TCsvSaver)
    // while the plant and the loop go on. The status line then says how
    // many rows went into which file and names the figures' file; a failure
    // of either is reported in a box that leaves the window usable, and the
    // record stays as it is. CsvSaved tells the outcome of the two, once.
    void SaveCsvTo(const QString& path);
    // The same in either form of CSV file (TCsvDialect), both files alike.
    void SaveCsvTo(const QString& path, TCsvDialect dialect);
    // Saves the chart as it stands as a picture of the chosen size
    // (CHART_PICTURE_SIZE until the user picks another): SVG
    // for a name ending in ".svg" (where the program has SVG support), PNG
    // otherwise. True when written; a failure is reported in a box.
    // The picture's text and lines grow with its size, and a caption line
    // under the chart names the settings and the date.
    bool SaveChartTo(const QString& path);
    // Writes the report (PdfReport) of the chart as it stands, the settings,
    // the last step and the quality figures, under the student's name
    // (Student), on the saving thread; the status line then names the file,
    // a failure is reported in a box. ReportSaved tells the outcome.
    void SaveReportTo(const QString& path);

signals:
    // The user asked for a fresh recording ("Новая запись"): the program
    // starts one in every record it keeps.
    void NewRecordingRequested();
    // A save asked for by SaveCsvTo has ended, written or not.
    void CsvSaved(const QString& path, bool saved);
    // A save asked for by SaveReportTo has ended, written or not.
    void ReportSaved(const QString& path, bool saved);

private:
    void BuildPanels();
    // The settings column: the banner with the help button over the
    // scrolling panels.
    QWidget* BuildSettingsPane();
    // The row under the chart and the settings: the span, "Новая запись",
    // the save status and the save buttons.
    QHBoxLayout* BuildChartRow();
    void BuildLayout();
    void BuildChart();
    void ConnectPanels();
    // The chart as a picture or a report draws it, with a caption line of
    // the settings and the date.
    TChartPicture ChartPicture() const;
    std::optional<TTrackingSettings> TrackingSettings() const;
    // The settings the plant has now, in the boxes and on the chart.
    void ShowSettings(const lpt::TPlantSettings& settings);
    // The chart's band and quantity trace for the settings.
    void ShowOnChart(const lpt::TPlantSettings& settings);
    void ApplySpan();

    lpt::TLptPlant& FPlant;
    TLoopRecorder FRecorder;
    const TTickLateness* FLateTicks = nullptr;
    TTimeBase FTimeBase;
    std::function<TTrackingSettings()> FTrackingSettings;
    std::function<TTrackingState()> FTrackingState;
    QTimer* FFrameTimer = nullptr;

    TPlantSettingsPanel* FSettings = nullptr;
    TLinesPanel* FLines = nullptr;
    TStepPanel* FStep = nullptr;
    TQualityPanel* FQuality = nullptr;
    TChartControls* FChartControls = nullptr;
    TSavesPanel* FSaves = nullptr;

    // The layout's parts that the chart and the placement come back to.
    QSplitter* FSplitter = nullptr;
    QVBoxLayout* FChartColumn = nullptr;
    QHBoxLayout* FChartRow = nullptr;
    TStripChart* FChart = nullptr;
};
