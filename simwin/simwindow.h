// The simulator window ("Имитатор"), shown only on the simulated port: the
// plant's controls, the two sensor lines, and a strip chart of the target,
// the output code and the main window's reference, with CSV export.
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

#include "csvdialect.h"
#include "framelimiter.h"
#include "labreport.h"
#include "plant.h"
#include "samplerecord.h"
#include "timebase.h"
#include "looprecorder.h"
#include "qualitysummary.h"
#include "stepresponse.h"
#include "trackingstate.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QResizeEvent;
class QTimer;
class TStripChart;

// The place for a window of `size` (its frame included) beside the main
// window's frame `main` within `room` (the screen's available area), `gap`
// pixels away: on the right, else on the left, else below it (across the
// room's whole width), as wide and high as the room there allows but no
// smaller than `least`. Where no side
// has that room: at the room's top right, as small as it may be.
QRect PlaceBeside(const QRect& main, const QSize& size, const QSize& least, const QRect& room, int gap);

// The place PlaceBeside chose, grown to the whole room on its side of the
// main window: on the right or the left, the room's height and all its
// width on that side; below, the room's width and all its height there.
// A place on no side of it is left as it is.
QRect FillSide(const QRect& main, const QRect& place, const QRect& room, int gap);

class TSimWindow : public QWidget {
    Q_OBJECT

public:
    // About 30 frames a second, as the main window paints.
    static constexpr int FRAME_INTERVAL_MS = TFrameLimiter::FRAME_INTERVAL_MS;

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
    void SetOtherRecordUnsaved(std::function<bool()> unsaved) { FOtherUnsaved = std::move(unsaved); }

signals:
    // The user asked for a fresh recording ("Новая запись"): the program
    // starts one in every record it keeps.
    void NewRecordingRequested();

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
    // Whose report it is: asked at the first "Сохранить отчёт…" of the
    // program's run (proposing the name remembered from earlier runs) and
    // again from the button's context menu; a test sets it.
    void SetStudent(const TStudent& student) { FStudent = student; }
    const std::optional<TStudent>& Student() const { return FStudent; }

public:
    static constexpr QSize CHART_PICTURE_SIZE{1600, 1000};
    // The figures "за всю запись" cover: as long as the record keeps a loop
    // at rest.
    static constexpr std::chrono::hours WHOLE_RECORD_SPAN{20};
    // The size "Сохранить график…" draws at now.
    QSize PictureSize() const;
    // The chart's span ("Отрезок"), set as the user sets it.
    void SetChartSpanSeconds(int seconds);

signals:
    // A save asked for by SaveCsvTo has ended, written or not.
    void CsvSaved(const QString& path, bool saved);
    // A save asked for by SaveReportTo has ended, written or not.
    void ReportSaved(const QString& path, bool saved);

private slots:
    // "Новая запись": asks first when a record holds what is not saved
    // (AskToEraseUnsaved), then asks for the fresh recording.
    void NewRecordingClick();
    void SaveCsvClick();
    void SaveChartClick();
    void SaveReportClick();
    void ApplySpan();

private:
    void BuildControls();
    // The groups of controls, each built with its widgets; BuildControls
    // lays them out.
    QGroupBox* BuildTargetGroup();
    QGroupBox* BuildSensorGroup();
    QGroupBox* BuildLinesGroup();
    QGroupBox* BuildQualityGroup();
    void ShowFigures();
    void RestartQuality();
    // The figures cover the whole record rather than the chart's span.
    bool FiguresOverRecord() const;
    std::chrono::milliseconds QualitySpan() const;
    QHBoxLayout* BuildChartRow();
    QGroupBox* BuildChartGroup();
    void BuildChart();
    void SetToolTips();
    // The chart as a picture or a report draws it, with a caption line of
    // the settings and the date.
    TChartPicture ChartPicture() const;
    // Asks whose report it is; false when the user cancelled.
    bool AskStudentName();
    void ShowSettings(const lpt::TPlantSettings& settings);
    void ShowQuantity(const lpt::TPlantSettings& settings);
    void ConnectControls();
    // One control's own setting changed: the plant gets it, the others as
    // they are.
    void Change(const std::function<void(lpt::TPlantSettings&)>& change);
    void EnableMotionParameters();
    void ShowLines(std::uint8_t status, lpt::TBandPlace place);

    lpt::TLptPlant& FPlant;
    TLoopRecorder FRecorder;
    TTimeBase FTimeBase;
    std::function<TTrackingSettings()> FTrackingSettings;
    // The record's count of samples taken (kept and dropped) that the last
    // save wrote, and the recording it belongs to: a save of an earlier
    // recording that ends after "Новая запись" says nothing of this one.
    std::uint64_t FSavedSamples = 0;
    int FRecording = 0;
    std::function<bool()> FOtherUnsaved;
    QTimer* FFrameTimer = nullptr;
    // Frames since the quality figures were last shown.
    int FFramesSinceFigures = 0;
    QLabel* FFigures = nullptr;
    QPushButton* FResetFigures = nullptr;
    // What the figures cover: the chart's span (0) or the whole record (1).
    QComboBox* FQualityOver = nullptr;

    QComboBox* FMotion = nullptr;
    QDoubleSpinBox* FCentre = nullptr;
    QDoubleSpinBox* FDrift = nullptr;
    QDoubleSpinBox* FAmplitude = nullptr;
    QDoubleSpinBox* FSinePeriod = nullptr;
    QDoubleSpinBox* FWalkStep = nullptr;
    QDoubleSpinBox* FStepHeight = nullptr;
    QDoubleSpinBox* FStepPeriod = nullptr;
    QDoubleSpinBox* FSpeed = nullptr;
    QDoubleSpinBox* FBand = nullptr;
    QDoubleSpinBox* FNoise = nullptr;
    // The plant's dynamics before the sensors: a lag and a delay, in ms.
    QDoubleSpinBox* FLag = nullptr;
    QSpinBox* FDelay = nullptr;
    QSpinBox* FSeed = nullptr;
    QCheckBox* FPulseMode = nullptr;
    QSpinBox* FPulseLength = nullptr;
    QSpinBox* FPulseRepeat = nullptr;
    QComboBox* FPin10Override = nullptr;
    QComboBox* FPin11Override = nullptr;
    QSpinBox* FSpan = nullptr;
    QLabel* FPin10 = nullptr;
    QLabel* FPin11 = nullptr;
    QLabel* FLineState = nullptr;
    QLabel* FPlace = nullptr;
    std::function<TTrackingState()> FTrackingState;
    // The status, the tracking state and the place shown by the line labels;
    // none at first.
    int FShownStatus = -1;
    int FShownTracking = -1;
    int FShownPlace = -1;
    QPushButton* FSaveCsv = nullptr;
    QPushButton* FSaveChart = nullptr;
    QPushButton* FSaveReport = nullptr;
    std::optional<TStudent> FStudent;
    QComboBox* FPictureSize = nullptr;
    QComboBox* FErrorRange = nullptr;
    QPushButton* FNewRecording = nullptr;
    // The outcome of the last save.
    QLabel* FSaveStatus = nullptr;

    TStripChart* FChart = nullptr;

    // Step experiments ("Скачок"): a step of the target, measured from the
    // plant's samples, or a one-way drift from where the target is.
    QGroupBox* BuildStepGroup();
    void MakeStep(int direction);
    void StartRamp();
    // The step's figures, set on the label only when they changed.
    void ShowStepFigures();
    void TakeStepSample(const lpt::TPlantSample& sample);
    TStepResponse FStep;
    // The last step made, for the report; none before the first.
    std::optional<TStepReport> FLastStep;
    // What the label shows now; none before the first frame.
    std::optional<TStepFigures> FShownStepFigures;
    QSpinBox* FStepSize = nullptr;
    QPushButton* FStepUp = nullptr;
    QPushButton* FStepDown = nullptr;
    QSpinBox* FSettleHold = nullptr;
    QPushButton* FRamp = nullptr;
    QLabel* FStepFigures = nullptr;
};
