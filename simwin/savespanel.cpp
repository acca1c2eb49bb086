/*
 * Saves the record as CSV, the chart as a picture and a report as PDF, and shows the outcome in a
 * status label. For each kind a click handler asks for the path and a separate method does the
 * saving. CSV and report go to the shared saver with their data captured beforehand, and a
 * callback later sets the label and emits a signal; the chart is drawn and written before its
 * method returns. FSavedSamples and FRecording track how much of the current recording has reached
 * a CSV file, which decides whether starting a new one needs a question first.
 */
#include "savespanel.h"

#include <QAction>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <memory>
#include <vector>

#include "csvsavedialog.h"
#include "csvsaver.h"
#include "elidedlabel.h"
#include "erasequestion.h"
#include "looprecorder.h"
#include "samplecsv.h"
#include "savefailurebox.h"
#include "savetarget.h"
#include "simtexts.h"
#include "studentdialog.h"

namespace {

// Only marked for translation here; TSimText::tr looks the text up at each use.
const char SAVE_STATUS_HINT[] =
    QT_TRANSLATE_NOOP("TSimWindow", "Итог последнего сохранения: сколько строк и в какой файл");
#ifndef PROJECT1_HAVE_SVG
const char NO_SVG_NOTE[] =
    QT_TRANSLATE_NOOP("TSimWindow", "SVG в этой сборке программы нет: график записывается только в PNG");
#endif

// Held and dropped samples together form a count that keeps growing when the record is full. With
// 1,000 held and 200 dropped it is 1,200; after 50 more come in and 50 old ones go, the size is
// still 1,000 but the count is 1,250, so the new samples are noticed.
std::uint64_t SamplesTaken(const TSampleRecord& record) { return record.Size() + record.Dropped(); }

// The object name is a fixed identifier apart from the translated caption, so finding the button
// by name does not depend on the language.
QPushButton* NamedButton(const QString& text, const char* name) {
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

}  // namespace

// The panel is a child of the window, but holds the plant, the recorder and the time base by
// reference, so these must outlive it.
TSavesPanel::TSavesPanel(QWidget* window, lpt::TLptPlant& plant, const TLoopRecorder& recorder,
                         const TTimeBase& timeBase, TSaveSources sources)
    : QObject(window),
      FWindow(window),
      FPlant(plant),
      FRecorder(recorder),
      FTimeBase(timeBase),
      FSources(std::move(sources)) {
    BuildButtons();
    SetToolTips();
    connect(FSaveCsv, &QPushButton::clicked, this, &TSavesPanel::SaveCsvClick);
    connect(FSaveChart, &QPushButton::clicked, this, &TSavesPanel::SaveChartClick);
    connect(FSaveReport, &QPushButton::clicked, this, &TSavesPanel::SaveReportClick);
    connect(FNewRecording, &QPushButton::clicked, this, &TSavesPanel::NewRecordingClick);
}

void TSavesPanel::BuildButtons() {
    FSaveCsv = NamedButton(TSimText::tr("Сохранить CSV…"), "SaveCsv");
    FSaveChart = NamedButton(TSimText::tr("Сохранить график…"), "SaveChart");
    FSaveReport = NamedButton(TSimText::tr("Сохранить отчёт…"), "SaveReport");
    // Another student at the same computer gives their name here.
    auto* changeStudent = new QAction(TSimText::tr("Сменить имя и группу…"), FSaveReport);
    changeStudent->setObjectName(QStringLiteral("ChangeStudent"));
    connect(changeStudent, &QAction::triggered, this, &TSavesPanel::AskStudentName);
    FSaveReport->addAction(changeStudent);
    // With this policy a right click lists the button's own actions; the action added above would
    // not show up in a menu without it.
    FSaveReport->setContextMenuPolicy(Qt::ActionsContextMenu);
    FNewRecording = NamedButton(TSimText::tr("Новая запись"), "NewRecording");
    // However long the file's name, the row keeps its width.
    FSaveStatus = new TElidedLabel;
    FSaveStatus->setObjectName(QStringLiteral("SaveStatus"));
}

void TSavesPanel::SetToolTips() {
    FSaveCsv->setToolTip(TSimText::tr("Записать всю запись имитатора с начала или с «Новой записи» в файл CSV"));
    FSaveStatus->setToolTip(TSimText::tr(SAVE_STATUS_HINT));
#ifdef PROJECT1_HAVE_SVG
    FSaveChart->setToolTip(TSimText::tr("Записать график, как он сейчас, в рисунок PNG (или SVG) выбранного размера"));
#else
    FSaveChart->setToolTip(TSimText::tr("Записать график, как он сейчас, в рисунок PNG выбранного размера") +
                           QLatin1Char('\n') + TSimText::tr(NO_SVG_NOTE));
#endif
    FSaveReport->setToolTip(
        TSimText::tr("Записать отчёт PDF на одну-две страницы A4: имя и группа, настройки, график, скачок и "
                     "качество слежения. Имя и группу спрашивает первый отчёт; сменить их — правой кнопкой"));
    FNewRecording->setToolTip(
        TSimText::tr("Начать запись заново: и точки имитатора, и журнал изменений кода главного окна"));
}

// The plant's start on the common time base. Sample times count from that start, so the CSV writer
// adds this offset to place them on the wall clock.
std::chrono::microseconds TSavesPanel::PlantStart() const { return FTimeBase.Since(FPlant.StartedAt()); }

// An empty new recording gives 0 > 0 and so counts as having nothing to lose. Only a CSV save
// raises FSavedSamples; a saved chart or report leaves the record unsaved.
bool TSavesPanel::HasUnsavedRecord() const { return SamplesTaken(FRecorder.Record()) > FSavedSamples; }

// The new recording number matters to a CSV save still under way: its callback sees that its count
// belongs to an earlier recording. Otherwise a finished save of 5,000 samples would mark the first
// 5,000 of the new recording as saved.
void TSavesPanel::RecordCleared() {
    FSavedSamples = 0;
    ++FRecording;
}

// One question covers both this record and whatever FOtherUnsaved reports, if that callback is
// set. Nothing is cleared here: the signal asks its receiver to do it, and RecordCleared then
// resets the counts.
void TSavesPanel::NewRecordingClick() {
    const bool unsaved = HasUnsavedRecord() || (FOtherUnsaved && FOtherUnsaved());
    if (unsaved && !AskToEraseUnsaved(FWindow)) return;
    emit NewRecordingRequested();
}

// The label shows the bare file name, so the full paths go into the tool tip, the second one only
// when there is a second file.
void TSavesPanel::ShowSaving(const QString& path, const QString& otherPath) {
    FSaveStatus->setText(TSimText::tr("Сохраняется %1…").arg(QFileInfo(path).fileName()));
    QString hint = TSimText::tr(SAVE_STATUS_HINT) + QLatin1Char('\n') + path;
    if (!otherPath.isEmpty()) hint += QLatin1Char('\n') + otherPath;
    FSaveStatus->setToolTip(hint);
}

void TSavesPanel::SaveCsvClick() {
    const TCsvSaveChoice choice = AskCsvSave(FWindow, TSimText::tr("Сохранить CSV"), TSimText::tr("имитатор.csv"),
                                             TSimText::tr("CSV (*.csv);;Все файлы (*)"));
    // An empty path means that no file was chosen.
    if (!choice.Path.isEmpty()) SaveCsvTo(choice.Path, choice.Dialect);
}

void TSavesPanel::SaveCsvTo(const QString& path, TCsvDialect dialect) {
    const QString summaryPath = QualitySummaryPath(path);
    ShowSaving(path, summaryPath);
    // One save of both files, all or nothing.
    const TSampleRecord& record = FRecorder.Record();
    std::vector<TCsvSaver::TFile> files;
    // The captures are evaluated now, not when the writer runs: it reads a snapshot and fixed
    // start times while this thread goes on recording.
    files.push_back({path, static_cast<qint64>(record.Size()),
                     InCsvDialect(dialect, [snapshot = record.Snapshot(), plantStart = PlantStart(),
                                            wallStart = FTimeBase.WallStart()](const TCsvChunkSink& sink) {
                         SamplesCsv(snapshot, plantStart, wallStart, sink);
                     })});
    // Taken once, so that the late ticks below are asked for over the same span as the figures
    // they are written with.
    const TQualityFigures figures = FRecorder.Figures();
    // The summary's text is built here in full, and its writer merely passes the finished bytes
    // on; it needs neither the plant nor the sources later.
    files.push_back(
        {summaryPath, 1,
         InCsvDialect(dialect, [summary = QualitySummaryCsv(FSources.Tracking(), FPlant.Settings(), figures,
                                                            FSources.Cover(), FSources.LateTicks(figures.SpanSeconds))](
                                   const TCsvChunkSink& sink) { sink(summary); })});
    TCsvSaver::Shared().SaveTogether(
        std::move(files), this,
        [this, path, file = QFileInfo(path).fileName(), summaryFile = QFileInfo(summaryPath).fileName(),
         taken = SamplesTaken(record), recording = FRecording](const TCsvSaveResult& result) {
            if (result.Saved) {
                // `taken` is the count when the save began, so samples that came in meanwhile stay
                // unsaved: begun at 1,200 and finished at 1,300, it leaves 100 to save. The
                // maximum keeps an older save that ends late from lowering the count of a newer
                // one.
                if (recording == FRecording) FSavedSamples = std::max(FSavedSamples, taken);
                // Both names go into a single arg call, because with chained calls a file name
                // containing "%3" would itself be taken for a marker and filled in.
                FSaveStatus->setText(TSimText::tr("Записано строк: %1, файл %2, показатели: %3")
                                         .arg(result.Rows)
                                         .arg(file, summaryFile));
            } else {
                FSaveStatus->clear();
                OpenSaveFailure(FWindow, result);
            }
            // Emitted after a failure too, with false, so a listener hears the end of the save
            // either way.
            emit CsvSaved(path, result.Saved);
        });
}

void TSavesPanel::SaveChartClick() {
#ifdef PROJECT1_HAVE_SVG
    const QString filter = TSimText::tr("PNG (*.png)") + QStringLiteral(";;") + TSimText::tr("SVG (*.svg)");
#else
    // The only type the dialog offers says why there is no other.
    const QString filter = TSimText::tr("PNG — SVG в этой сборке программы нет (*.png)");
#endif
    const std::unique_ptr<QFileDialog> dialog(
        NewCsvSaveDialog(FWindow, TSimText::tr("Сохранить график"), TSimText::tr("график.png"), filter));
    dialog->setObjectName(QStringLiteral("ChartSaveDialog"));
    // Completes a name typed without an ending: "chart" becomes "chart.png".
    dialog->setDefaultSuffix(QStringLiteral("png"));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
    SaveChartTo(dialog->selectedFiles().first());
}

bool TSavesPanel::SaveChartTo(const QString& path) {
    // The path's ending alone picks the format, whatever filter was selected in the dialog:
    // "a.SVG" is written as SVG, while "a.jpg" gets PNG data.
    const bool svg = path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
    const QSize size = FSources.PictureSize();
    // A picture goes only into a regular file: a pipe would hold the window
    // up, a device would take it.
#ifdef PROJECT1_HAVE_SVG
    const QString problem = SaveTargetProblem(path);
#else
    const QString problem = svg ? TSimText::tr(NO_SVG_NOTE) : SaveTargetProblem(path);
#endif
    const TChartPicture picture = FSources.Picture();
    const TSampleRecord& record = FRecorder.Record();
    // A non-empty problem stops the chain before either writer runs, so the target is not touched.
    // The live record will do here without a snapshot, since the drawing is finished before this
    // call returns.
    const bool saved = problem.isEmpty() && (svg ? SaveChartPictureSvg(path, record, picture, size)
                                                 : ChartPictureImage(record, picture, size).save(path, "PNG"));
    if (!saved) {
        ShowChartFailure(path, problem);
        return false;
    }
    FSaveStatus->setText(TSimText::tr("Записан график, файл %1").arg(QFileInfo(path).fileName()));
    FSaveStatus->setToolTip(TSimText::tr(SAVE_STATUS_HINT) + QLatin1Char('\n') + path);
    return true;
}

// An empty `problem` means that the target was acceptable but the writing failed, so the box names
// the path alone. open() returns at once, which is why the box lives on the heap and deletes
// itself when closed.
void TSavesPanel::ShowChartFailure(const QString& path, const QString& problem) {
    auto* box = new QMessageBox(QMessageBox::Warning, TSimText::tr("Имитатор"),
                                TSimText::tr("Не удалось сохранить график\n%1").arg(path) +
                                    (problem.isEmpty() ? QString() : QStringLiteral("\n\n") + problem),
                                QMessageBox::Ok, FWindow);
    box->setObjectName(QStringLiteral("ChartError"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Cancelling returns false and keeps the name given earlier. The dialog starts from this panel's
// name if there is one, otherwise from the remembered student.
bool TSavesPanel::AskStudentName() {
    const std::optional<TStudent> student = AskStudent(FWindow, FStudent ? *FStudent : RememberedStudent());
    if (student) FStudent = student;
    return student.has_value();
}

void TSavesPanel::SaveReportClick() {
    // Only the first report asks for the name, and cancelling that question cancels the report;
    // later ones go straight to the file dialog.
    if (!FStudent && !AskStudentName()) return;
    const std::unique_ptr<QFileDialog> dialog(NewCsvSaveDialog(FWindow, TSimText::tr("Сохранить отчёт"),
                                                               TSimText::tr("отчёт.pdf"), TSimText::tr("PDF (*.pdf)")));
    dialog->setObjectName(QStringLiteral("ReportSaveDialog"));
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
    SaveReportTo(dialog->selectedFiles().first());
}

// Gathers everything the PDF needs on the calling thread, so that drawing it later does not reach
// back into the panel, the plant or the recorder. Without a name given, the student is left at its
// default value.
TLabReport TSavesPanel::Report() const {
    TLabReport report;
    report.Student = FStudent.value_or(TStudent{});
    report.When = QDateTime::currentDateTime();
    report.Version = QStringLiteral(PROJECT1_VERSION);
    report.Plant = FPlant.Settings();
    report.Tracking = FSources.Tracking();
    // Drawn on the saving thread from a snapshot: the record goes on here.
    report.Record = FRecorder.Record().Snapshot();
    report.Chart = FSources.Picture();
    report.Step = FSources.LastStep();
    report.Figures = FRecorder.Figures();
    report.Cover = FSources.Cover();
    // Has to follow the figures, whose span it uses.
    report.LateTicks = FSources.LateTicks(report.Figures.SpanSeconds);
    return report;
}

void TSavesPanel::SaveReportTo(const QString& path) {
    ShowSaving(path);
    // Report() runs while the writer is being made, so the report shows the state at the moment of
    // the call; the slower PdfReport waits until the saver calls the writer.
    TCsvSaver::Shared().Save(
        path, 0, [report = Report()](const TCsvChunkSink& sink) { sink(PdfReport(report)); }, this,
        [this, path, file = QFileInfo(path).fileName()](const TCsvSaveResult& result) {
            if (result.Saved) {
                FSaveStatus->setText(TSimText::tr("Записан отчёт, файл %1").arg(file));
            } else {
                FSaveStatus->clear();
                OpenSaveFailure(FWindow, result);
            }
            emit ReportSaved(path, result.Saved);
        });
}
