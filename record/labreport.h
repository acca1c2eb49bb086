// The report a student hands in: one or two A4 pages of PDF with a title,
// the student's name and group, the date and time, the program's version,
// every setting of the plant and the loop, the chart of the chosen span at
// the page's resolution, the step's figures, and the quality figures with
// the span they cover. Written by the simulator window ("Сохранить отчёт…",
// on the saving thread) and by a run without a window (--report-pdf) alike,
// with Qt's own PDF writer: it needs Qt GUI only.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

#include "chartpicture.h"
#include "plant.h"
#include "ticklateness.h"
#include "qualitysummary.h"
#include "samplerecord.h"
#include "stepresponse.h"
#include "trackingquality.h"

// Whose report it is; either may be empty.
struct TStudent {
    QString Name;
    QString Group;
    bool operator==(const TStudent&) const = default;
};

// The last step ("Скачок") and its figures.
struct TStepReport {
    int SizeCodes = 0;
    int Direction = 1;  // +1 up, −1 down
    int HoldMs = 0;
    TStepFigures Figures;
};

struct TLabReport {
    TStudent Student;
    QDateTime When;
    QString Version;
    lpt::TPlantSettings Plant;
    // The main window's tick and mode; none when not known.
    std::optional<TTrackingSettings> Tracking;
    // The record (a snapshot, read on the saving thread) and the chart of it.
    TSampleRecord Record;
    TChartPicture Chart;
    // None: no step was made.
    std::optional<TStepReport> Step;
    TQualityFigures Figures;
    TFiguresCover Cover;
    // The tracking ticks that came late over the figures' span; none where
    // the ticks were not timed.
    std::optional<TLateTickFigures> LateTicks;
};

// The report's page size and the chart's text on it: text of
// REPORT_CHART_TEXT_POINTS is at least 2.5 mm from a digit's foot to its
// top on paper.
inline constexpr double REPORT_CHART_TEXT_POINTS = 10.5;
inline constexpr int REPORT_RESOLUTION_DPI = 300;

// The settings in one line, for a picture's caption: the motion with its
// own parameters, the band, the noise, the plant's lag and delay, pulses
// and forced lines where set, the tick and the mode; then the date and
// time.
QString SettingsCaption(const lpt::TPlantSettings& plant, const std::optional<TTrackingSettings>& tracking,
                        const QDateTime& when);

// The report as a PDF file's bytes; empty when it could not be drawn.
QByteArray PdfReport(const TLabReport& report);
