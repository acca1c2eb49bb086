#include "simwindow.h"

#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "focusedwheel.h"
#include "helpwindow.h"
#include "linespanel.h"
#include "plantsettingspanel.h"
#include "savespanel.h"
#include "simtexts.h"
#include "steppanel.h"
#include "stripchart.h"
#include "tickgrid.h"

namespace {

// The gap between the main window's frame and this one.
constexpr int GAP_BESIDE_MAIN = 8;
constexpr int WINDOW_WIDTH = 1000;
constexpr int WINDOW_HEIGHT = 660;
constexpr int WINDOW_MARGIN = 4;

const char TITLE[] = QT_TRANSLATE_NOOP("TSimWindow", "Имитатор");
const char SIMULATED_MARK[] = QT_TRANSLATE_NOOP("TSimWindow", "Имитация: порт не настоящий");

// The settings scroll rather than make the window larger than a small screen
// (or one with large fonts): up and down, and sideways only where the window
// is narrower than they are.
// Its width asks for room for the vertical scroll bar beside the settings,
// so that the bar does not push them under a sideways one where the window
// is wide enough.
class TSettingsScrollArea : public QScrollArea {
public:
    QSize sizeHint() const override {
        return QScrollArea::sizeHint() + QSize(verticalScrollBar()->sizeHint().width(), 0);
    }
};

QScrollArea* ScrollingColumn(QWidget* column) {
    auto* area = new TSettingsScrollArea;
    area->setObjectName(QStringLiteral("SettingsScroll"));
    area->setWidget(column);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Never narrower than the settings: a box or a label cut at the edge
    // would have to be scrolled to sideways.
    area->setMinimumWidth(column->minimumSizeHint().width() + area->verticalScrollBar()->sizeHint().width());
    area->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    return area;
}

// The banner over the settings: the port is simulated.
QLabel* SimulatedMark() {
    auto* mark = new QLabel(TSimText::tr(SIMULATED_MARK));
    mark->setObjectName(QStringLiteral("SimulatedMark"));
    mark->setAlignment(Qt::AlignCenter);
    mark->setStyleSheet(QStringLiteral("background:#ffd23f; color:#000; font-weight:bold; padding:4px"));
    mark->setToolTip(TSimText::tr("Порт и объект за ним имитируются программой: оборудование не используется"));
    return mark;
}

}  // namespace

TSimWindow::TSimWindow(lpt::TLptPlant& plant, std::function<QString()> referenceText, QWidget* parent)
    : QWidget(parent), FPlant(plant), FRecorder(plant, std::move(referenceText)), FTimeBase(ProgramTimeBase()) {
    setObjectName(QStringLiteral("SimWindow"));
    setWindowTitle(TSimText::tr(TITLE));
    // The program still ends when the main window closes, and the main
    // window keeps the focus it had.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(WINDOW_WIDTH, WINDOW_HEIGHT);
    // Drawn as the main window is: at the display's rate, whatever the
    // plant's and the line labels' rate of change.
    new TFrameLimiter(this);
    BuildPanels();
    BuildLayout();
    BuildChart();
    ConnectPanels();
    // The settings column is scrolled with the wheel over its boxes: a box
    // changes its setting by the wheel only once clicked into.
    TFocusedWheel::GuardBoxes(this);
    ApplySpan();
    ShowSettings(FPlant.Settings());

    FFrameTimer = new QTimer(this);
    FFrameTimer->setInterval(FRAME_INTERVAL_MS);
    // Each frame's data are taken right after a millisecond's ticks, not
    // in the way of one.
    connect(FFrameTimer, &QTimer::timeout, this, [this] { RunAfterNextTimeouts(this, [this] { Refresh(); }); });
    FFrameTimer->start();
    Refresh();
}

TSimWindow::~TSimWindow() = default;

void TSimWindow::FollowLateTicks(const TTickLateness& lateness) {
    FLateTicks = &lateness;
    FQuality->Show();
}

std::optional<TLateTickFigures> TSimWindow::LateTicksOver(double spanSeconds) const {
    if (FLateTicks == nullptr) return std::nullopt;
    const std::chrono::microseconds now = FTimeBase.Now();
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::duration<double>(spanSeconds));
    return FLateTicks->Between(now - span, now);
}

void TSimWindow::BuildPanels() {
    FSettings = new TPlantSettingsPanel(FPlant, this);
    FLines = new TLinesPanel(this);
    FQuality = new TQualityPanel(
        FRecorder, [this](double spanSeconds) { return LateTicksOver(spanSeconds); }, this);
    FStep = new TStepPanel(FPlant, FRecorder, this);
    FChartControls = new TChartControls(this);
    TSaveSources sources;
    sources.Picture = [this] { return ChartPicture(); };
    sources.PictureSize = [this] { return PictureSize(); };
    sources.Tracking = [this] { return TrackingSettings(); };
    sources.Cover = [this] { return FQuality->Cover(); };
    sources.LastStep = [this] { return FStep->LastStep(); };
    sources.LateTicks = [this](double spanSeconds) { return LateTicksOver(spanSeconds); };
    FSaves = new TSavesPanel(this, FPlant, FRecorder, FTimeBase, std::move(sources));
}

QWidget* TSimWindow::BuildSettingsPane() {
    auto* settings = new QWidget;
    auto* controls = new QVBoxLayout(settings);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(FSettings->TargetGroup());
    controls->addWidget(FSettings->SensorGroup());
    controls->addWidget(FLines->Group());
    controls->addWidget(FStep->Group());
    controls->addWidget(FQuality->Group());
    controls->addWidget(FChartControls->Group());
    controls->addStretch();

    // The banner heads the settings, so that the chart has the window's
    // whole height.
    QLabel* mark = SimulatedMark();
    mark->setWordWrap(true);
    auto* settingsPane = new QWidget;
    settingsPane->setObjectName(QStringLiteral("SettingsPane"));
    auto* settingsColumn = new QVBoxLayout(settingsPane);
    settingsColumn->setContentsMargins(0, 0, 0, 0);
    settingsColumn->setSpacing(WINDOW_MARGIN);
    // The help (F1) beside the banner: the lab worksheet and the guide.
    auto* help = new QToolButton;
    help->setObjectName(QStringLiteral("HelpButton"));
    help->setDefaultAction(AddHelpAction(this));
    auto* banner = new QHBoxLayout;
    banner->addWidget(mark, 1);
    banner->addWidget(help);
    settingsColumn->addLayout(banner);
    settingsColumn->addWidget(ScrollingColumn(settings), 1);
    return settingsPane;
}

QHBoxLayout* TSimWindow::BuildChartRow() {
    auto* chartRow = new QHBoxLayout;
    chartRow->setObjectName(QStringLiteral("ChartRow"));
    chartRow->addWidget(new QLabel(TSimText::tr("Окно графика")));
    chartRow->addWidget(FChartControls->SpanBox());
    // Apart from the save buttons, at the other end of the row: a slip of
    // the mouse must not erase the record.
    chartRow->addWidget(FSaves->NewRecordingButton());
    chartRow->addStretch();
    chartRow->addWidget(FSaves->StatusLine());
    chartRow->addWidget(FSaves->SaveChartButton());
    chartRow->addWidget(FSaves->SaveReportButton());
    chartRow->addWidget(FSaves->SaveCsvButton());
    return chartRow;
}

void TSimWindow::BuildLayout() {
    FChartRow = BuildChartRow();
    QWidget* settingsPane = BuildSettingsPane();
    auto* chartPane = new QWidget;
    chartPane->setObjectName(QStringLiteral("ChartPane"));
    FChartColumn = new QVBoxLayout(chartPane);
    FChartColumn->setObjectName(QStringLiteral("ChartColumn"));
    FChartColumn->setContentsMargins(0, 0, 0, 0);

    // The settings keep the width they have (or the user gave them) as the
    // window is resized; the chart takes the change. Neither collapses: the
    // settings scroll, and the chart keeps the room its strips need.
    FSplitter = new QSplitter(Qt::Horizontal);
    FSplitter->setObjectName(QStringLiteral("SettingsSplitter"));
    FSplitter->addWidget(settingsPane);
    FSplitter->addWidget(chartPane);
    FSplitter->setChildrenCollapsible(false);
    FSplitter->setStretchFactor(0, 0);
    FSplitter->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    // Narrow margins: on a small screen every pixel goes to the chart.
    layout->setContentsMargins(WINDOW_MARGIN, WINDOW_MARGIN, WINDOW_MARGIN, WINDOW_MARGIN);
    layout->setSpacing(WINDOW_MARGIN);
    layout->addWidget(FSplitter, 1);
    // Under both, across the window: the row is wider than the chart on a
    // small screen.
    layout->addLayout(FChartRow);
}

void TSimWindow::BuildChart() {
    FChart = new TStripChart(FRecorder.Record());
    FChart->setObjectName(QStringLiteral("Chart"));
    FChartColumn->insertWidget(0, FChart, 1);
    // The pause button goes at the head of the row under the chart.
    FChartRow->insertWidget(0, FChartControls->Attach(FChart));
}

void TSimWindow::ConnectPanels() {
    connect(FSettings, &TPlantSettingsPanel::Changed, this, [this](const lpt::TPlantSettings& s) {
        ShowOnChart(s);
        // Figures under two bands would mix two rules: they start afresh.
        if (FRecorder.FollowBand()) FQuality->Show();
    });
    connect(FStep, &TStepPanel::PlantSettingsSet, this, [this] { ShowSettings(FPlant.Settings()); });
    connect(FChartControls, &TChartControls::SpanChanged, this, &TSimWindow::ApplySpan);
    connect(FSaves, &TSavesPanel::NewRecordingRequested, this, &TSimWindow::NewRecordingRequested);
    connect(FSaves, &TSavesPanel::CsvSaved, this, &TSimWindow::CsvSaved);
    connect(FSaves, &TSavesPanel::ReportSaved, this, &TSimWindow::ReportSaved);
}

void TSimWindow::ShowSettings(const lpt::TPlantSettings& s) {
    FSettings->Show(s);
    ShowOnChart(s);
}

void TSimWindow::ShowOnChart(const lpt::TPlantSettings& s) {
    FChart->SetDeadBandVolts(s.DeadBandVolts);
    // Without a lag or a delay the quantity is the DAC's voltage: a trace of
    // it would hide under the code's.
    FChart->SetQuantityShown(s.LagMilliseconds > 0 || s.DelayMilliseconds > 0);
}

void TSimWindow::ApplySpan() {
    const std::chrono::seconds span(FChartControls->SpanSeconds());
    FRecorder.Record().SetSpan(span);
    FChart->SetSpanSeconds(FChartControls->SpanSeconds());
    FQuality->SetChartSpan(span);
}

void TSimWindow::SetChartSpanSeconds(int seconds) { FChartControls->SetSpanSeconds(seconds); }

QSize TSimWindow::PictureSize() const { return FChartControls->PictureSize(); }

void TSimWindow::ClearRecord() {
    FSaves->RecordCleared();
    FRecorder.Clear();
    FChart->RecordRestarted();
    FQuality->Show();
    Refresh();
}

bool TSimWindow::HasUnsavedRecord() const { return FSaves->HasUnsavedRecord(); }

void TSimWindow::SetOtherRecordUnsaved(std::function<bool()> unsaved) {
    FSaves->SetOtherRecordUnsaved(std::move(unsaved));
}

void TSimWindow::SetStudent(const TStudent& student) { FSaves->SetStudent(student); }

const std::optional<TStudent>& TSimWindow::Student() const { return FSaves->Student(); }

void TSimWindow::ShowBeside(const QWidget& mainWindow) {
    const TPlacement place = PlaceBesideMain(*this, mainWindow, GAP_BESIDE_MAIN);
    resize(place.Frame.size() - place.FrameSize);
    // The settings as narrow as they go without scrolling sideways: the
    // rest of the width is the chart's.
    const int settings = FSplitter->widget(0)->minimumSizeHint().width();
    FSplitter->setSizes({settings, width() - settings});
    move(place.Frame.topLeft());
    show();
}

void TSimWindow::Reopen() {
    show();
    raise();
    activateWindow();
}

void TSimWindow::Refresh() {
    const lpt::TPlantSample now = FPlant.Now();
    FLines->Show(now.Status, FTrackingState ? FTrackingState() : TTrackingState::Continuous, now.Place);
    if (!isVisible()) return;
    // The chart takes what was recorded since the last frame and is drawn
    // again only when it has moved by a pixel column.
    FChart->Advance(now.Time);
    FStep->ShowFigures();
    FQuality->Frame();
}

void TSimWindow::SaveCsvTo(const QString& path) { SaveCsvTo(path, TCsvDialect::Rfc4180); }

void TSimWindow::SaveCsvTo(const QString& path, TCsvDialect dialect) { FSaves->SaveCsvTo(path, dialect); }

bool TSimWindow::SaveChartTo(const QString& path) { return FSaves->SaveChartTo(path); }

void TSimWindow::SaveReportTo(const QString& path) { FSaves->SaveReportTo(path); }

std::optional<TTrackingSettings> TSimWindow::TrackingSettings() const {
    if (FTrackingSettings) return FTrackingSettings();
    return std::nullopt;
}

TChartPicture TSimWindow::ChartPicture() const {
    TChartPicture picture;
    picture.View = FChart->View();
    // The time axis's title says that the chart is paused; the badge would
    // only hide the traces.
    picture.View.PauseBadge = false;
    picture.FixedErrorHalfRange = FChart->FixedErrorRange();
    picture.Caption = SettingsCaption(FPlant.Settings(), TrackingSettings(), QDateTime::currentDateTime());
    picture.FontFamily = FChart->font().family();
    picture.Style.Background = FChart->palette().color(QPalette::Window);
    picture.Style.Text = FChart->palette().color(QPalette::WindowText);
    return picture;
}
