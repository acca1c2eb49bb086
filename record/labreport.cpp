/*
 * Builds the lab report as PDF bytes in memory, and the one-line settings caption for a picture.
 * Plain functions first turn the settings, step, cover and figures into translated text or rows of
 * TSetting; PdfReport then hands these in page order to a TPageFlow, which keeps the vertical
 * position and breaks pages. The caption picks from the same setting rows by index, so their order
 * ties the table and the caption together. Missing data prints as a dash or a phrase, while a
 * failure to open, begin or finish the drawing gives an empty array.
 */
#include "labreport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <vector>

#include "choicetexts.h"

namespace {

constexpr double POINTS_PER_INCH = 72;
constexpr double PAGE_MARGIN_MM = 15;
constexpr double TITLE_POINTS = 16;
constexpr double HEADING_POINTS = 12;
constexpr double TEXT_POINTS = 10;
// The chart's height in parts of its width.
constexpr double CHART_ASPECT = 0.6;
// Room before a heading, in lines of text.
constexpr double HEADING_SPACE_LINES = 0.8;
const QColor INACTIVE_COLOUR(0x80, 0x80, 0x80);

// Callers wrap their literals in QT_TRANSLATE_NOOP because the translation tools cannot see the
// context through a helper; the macro leaves the text as it is, and the lookup happens here.
QString Tr(const char* text) { return QCoreApplication::translate("TLabReport", text); }
// The window's own words for its fields and choices.
QString Window(const char* text) { return QCoreApplication::translate("TSimWindow", text); }

// Numbers as the window shows them: the locale's decimal mark, no group
// separator, trailing zeros dropped beyond `shown` decimals.
QString Number(double value, int decimals, int shown = 0) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(value, 'f', decimals);
    const QString point = locale.decimalPoint();
    const qsizetype dot = text.indexOf(point);
    // With `decimals` 0 there is no decimal mark, and returning here keeps the zeros of a whole
    // number such as 100.
    if (dot < 0) return text;
    // Zeros are cut from the end down to `shown` decimals: 1.25 with 6 and 3 goes from 1.250000 to
    // 1.250. With `shown` 0, 3.000 loses all three zeros and then the bare mark, leaving 3.
    qsizetype end = text.size();
    while (end > dot + 1 + shown && text[end - 1] == u'0') --end;
    if (end == dot + 1) --end;
    text.truncate(end);
    return text;
}

// The unit literals carry their own leading space, so nothing is put between number and unit here.
QString WithUnit(const QString& number, const char* unit) { return number + Window(unit); }

// One setting: the window's field name, its value, and whether it acts
// under the other settings (greyed where it does not, as the window greys
// its box).
struct TSetting {
    QString Name;
    QString Value;
    // Rows written with only a name and a value rely on this default and print in black.
    bool Active = true;
};

// SettingsCaption reads these rows by index (1 the centre, 2 the drift, 3 and 4 the sine, 5 the
// walk, 6 and 7 the steps, 8 the speed). A row added or moved here must be matched there. The seed
// counts as active for a random walk or for any noise above zero.
std::vector<TSetting> TargetSettings(const lpt::TPlantSettings& s) {
    using lpt::TTargetMotion;
    const auto volts = [](double v) { return WithUnit(Number(v, 6, 3), QT_TRANSLATE_NOOP("TSimWindow", " В")); };
    const auto seconds = [](double v) { return WithUnit(Number(v, 3, 1), QT_TRANSLATE_NOOP("TSimWindow", " с")); };
    return {
        {Window(QT_TRANSLATE_NOOP("TSimWindow", "Движение")), MotionText(s.Motion)},
        {Window(QT_TRANSLATE_NOOP("TSimWindow", "Центр")), volts(s.CentreVolts)},
        {Window(QT_TRANSLATE_NOOP("TSimWindow", "Дрейф")),
         WithUnit(Number(s.DriftVoltsPerSecond, 6, 3), QT_TRANSLATE_NOOP("TSimWindow", " В/с"))},
        {Window(QT_TRANSLATE_NOOP("TSimWindow", "Амплитуда")), volts(s.SineAmplitudeVolts),
         s.Motion == TTargetMotion::Sine},
        {Window(QT_TRANSLATE_NOOP("TSimWindow", "Период синуса")), seconds(s.SinePeriodSeconds),
         s.Motion == TTargetMotion::Sine},
        {Window(QT_TRANSLATE_NOOP("TSimWindow", "Шаг блуждания")), volts(s.WalkStepVolts),
         s.Motion == TTargetMotion::RandomWalk},
        {Window(QT_TRANSLATE_NOOP("TSimWindow", "Высота ступени")), volts(s.StepHeightVolts),
         s.Motion == TTargetMotion::Steps},
        {Window(QT_TRANSLATE_NOOP("TSimWindow", "Период ступеней")), seconds(s.StepPeriodSeconds),
         s.Motion == TTargetMotion::Steps},
        {Window(QT_TRANSLATE_NOOP("TSimWindow", "Скорость")), Number(s.Speed, 4, 2) + QStringLiteral(" ×")},
        {Window(QT_TRANSLATE_NOOP("TSimWindow", "Зерно")), QString::number(static_cast<qulonglong>(s.Seed)),
         s.Motion == TTargetMotion::RandomWalk || s.NoiseVolts > 0},
    };
}

// SettingsCaption takes rows 0 to 4 and 6 to 9 by index, so a new row in the middle shifts what
// the caption says. Every row is present whatever the settings are; one that does not act is
// marked inactive or shows a dash instead of being left out.
std::vector<TSetting> SensorSettings(const lpt::TPlantSettings& s, const std::optional<TTrackingSettings>& tracking) {
    const auto millivolts = [](double volts) {
        return WithUnit(Number(volts * lpt::TDac::MILLIVOLTS_PER_VOLT, 3, 1), QT_TRANSLATE_NOOP("TSimWindow", " мВ"));
    };
    // Trailing zeros go entirely here, as `shown` is left at 0: 2.5 ms keeps its decimal, 2.000
    // becomes 2.
    const auto ms = [](double value, int decimals) {
        return WithUnit(Number(value, decimals), QT_TRANSLATE_NOOP("TSimWindow", " мс"));
    };
    std::vector<TSetting> settings = {
        {Window(QT_TRANSLATE_NOOP("TSimWindow", "Мёртвая зона")), millivolts(s.DeadBandVolts)},
        {Window(QT_TRANSLATE_NOOP("TSimWindow", "Шум, ±")), millivolts(s.NoiseVolts)},
        {Window(QT_TRANSLATE_NOOP("TSimWindow", "Инерция")), ms(s.LagMilliseconds, 3)},
        {Window(QT_TRANSLATE_NOOP("TSimWindow", "Задержка")), ms(s.DelayMilliseconds, 3)},
        {Window(QT_TRANSLATE_NOOP("TSimWindow", "Отход")),
         s.PulseMode
             ? Window(QT_TRANSLATE_NOOP("TSimWindow", "импульсами")) + QLatin1Char(' ') + ms(s.PulseMilliseconds, 0)
             : Tr(QT_TRANSLATE_NOOP("TLabReport", "уровнем"))},
        {Window(QT_TRANSLATE_NOOP("TSimWindow", "Повтор импульса")),
         s.PulseRepeatMilliseconds > 0 ? ms(s.PulseRepeatMilliseconds, 0)
                                       : Window(QT_TRANSLATE_NOOP("TSimWindow", "нет")),
         s.PulseMode},
        {QStringLiteral("Pin10"), OverrideText(s.Pin10)},
        {QStringLiteral("Pin11"), OverrideText(s.Pin11)},
    };
    // Without tracking settings both loop rows stay in the table with a dash, which keeps their
    // places 8 and 9 fixed.
    const QString unknown = QStringLiteral("—");
    settings.push_back(
        {Tr(QT_TRANSLATE_NOOP("TLabReport", "Такт слежения")), tracking ? ms(tracking->TickMs, 0) : unknown});
    settings.push_back({Tr(QT_TRANSLATE_NOOP("TLabReport", "Режим слежения")),
                        !tracking               ? unknown
                        : tracking->SinglePulse ? Tr(QT_TRANSLATE_NOOP("TLabReport", "по одиночному импульсу"))
                                                : Tr(QT_TRANSLATE_NOOP("TLabReport", "непрерывный"))});
    return settings;
}

// The result is two lines parted by a newline, which the wrapped drawing in TPageFlow::Text
// honours. Without a step it is a single phrase instead.
QString StepText(const std::optional<TStepReport>& step) {
    if (!step) return Tr(QT_TRANSLATE_NOOP("TLabReport", "скачков не было"));
    const QString unknown = QStringLiteral("—");
    // Each figure is optional by itself, so a step that has a reach time but no settling time
    // still prints the first and a dash for the second. Milliseconds become seconds with all three
    // decimals kept: 250 prints as 0.250.
    const auto seconds = [&](const std::optional<double>& ms) {
        return ms ? Window(QT_TRANSLATE_NOOP("TSimWindow", "%1 с")).arg(Number(*ms / 1000, 3, 3)) : unknown;
    };
    const TStepFigures& f = step->Figures;
    return Tr(QT_TRANSLATE_NOOP("TLabReport", "скачок %1 на %2 кодов, выдержка %3 мс"))
               .arg(step->Direction > 0 ? Tr(QT_TRANSLATE_NOOP("TLabReport", "вверх"))
                                        : Tr(QT_TRANSLATE_NOOP("TLabReport", "вниз")))
               .arg(step->SizeCodes)
               .arg(step->HoldMs) +
           QLatin1Char('\n') +
           Window(QT_TRANSLATE_NOOP("TSimWindow", "до зоны %1 · установление %2 · перерегулирование, коды: %3"))
               .arg(seconds(f.ReachMs), seconds(f.SettleMs), f.OvershootCodes ? Number(*f.OvershootCodes, 0) : unknown);
}

// The span comes from the figures and the wording from the cover. Every path names the span, and
// an unknown cover falls out of the switch to the neutral wording at the end.
QString CoverText(const TLabReport& report) {
    const QString span = Number(report.Figures.SpanSeconds, 2, 2);
    switch (report.Cover.Over) {
        case TFiguresCover::TOver::Chart:
            return Tr(QT_TRANSLATE_NOOP("TLabReport", "за отрезок графика: %1 с")).arg(span);
        case TFiguresCover::TOver::Record:
            return Tr(QT_TRANSLATE_NOOP("TLabReport",
                                        "за всю запись (с последнего «Сброс», новой зоны или новой "
                                        "записи): %1 с"))
                .arg(span);
        case TFiguresCover::TOver::Run:
            // The start is named only when part of the run was skipped; a skip of zero reads as
            // the whole run.
            if (report.Cover.SkipSeconds > 0) {
                return Tr(QT_TRANSLATE_NOOP("TLabReport", "за прогон с %1 с до конца: %2 с"))
                    .arg(Number(report.Cover.SkipSeconds, 3), span);
            }
            return Tr(QT_TRANSLATE_NOOP("TLabReport", "за весь прогон: %1 с")).arg(span);
        case TFiguresCover::TOver::Unknown:
            break;
    }
    return Tr(QT_TRANSLATE_NOOP("TLabReport", "за %1 с")).arg(span);
}

QString LagText(const TQualityFigures& f) {
    const QString range = Number(f.LagSearchMs, 0);
    if (f.HasLag) return Tr(QT_TRANSLATE_NOOP("TLabReport", "%1 мс (искали в ±%2 мс)")).arg(Number(f.LagMs, 0), range);
    // NoLag is read only once HasLag is false. The two limit cases also print the search range,
    // since it tells how far the shift was looked for.
    switch (f.NoLag) {
        case TNoLag::SearchLimit:
            return Tr(QT_TRANSLATE_NOOP("TLabReport", "— (лучший сдвиг на краю поиска, ±%1 мс)")).arg(range);
        case TNoLag::SpanTooShort:
            return Tr(QT_TRANSLATE_NOOP("TLabReport", "— (отрезок короток: лучший сдвиг на ±%1 мс)")).arg(range);
        case TNoLag::TargetTooStill:
            break;
    }
    return Tr(QT_TRANSLATE_NOOP("TLabReport", "— (цель стоит)"));
}

// The figures as rows of a name and a value, to the decimals the report
// prints them with.
std::vector<TSetting> FigureRows(const TQualityFigures& f) {
    // One code is 5000 / 255, about 19.6 mV, so a mean error of 1.5 codes prints as 29.4 mV beside
    // it.
    const auto mv = [](double codes) { return Number(codes * lpt::TLptPlant::MILLIVOLTS_PER_CODE, 1, 1); };
    return {
        {Tr(QT_TRANSLATE_NOOP("TLabReport", "Отсчётов (каждые 10 мс)")), QString::number(f.Samples)},
        {Tr(QT_TRANSLATE_NOOP("TLabReport", "Средняя ошибка")),
         Tr(QT_TRANSLATE_NOOP("TLabReport", "%1 кода, %2 мВ")).arg(Number(f.MeanAbsError, 2, 2), mv(f.MeanAbsError))},
        {Tr(QT_TRANSLATE_NOOP("TLabReport", "СКО ошибки")),
         Tr(QT_TRANSLATE_NOOP("TLabReport", "%1 кода, %2 мВ")).arg(Number(f.RmsError, 2, 2), mv(f.RmsError))},
        {Tr(QT_TRANSLATE_NOOP("TLabReport", "Наибольшая ошибка")),
         Tr(QT_TRANSLATE_NOOP("TLabReport", "%1 кода, %2 мВ")).arg(Number(f.MaxAbsError, 2, 2), mv(f.MaxAbsError))},
        {Tr(QT_TRANSLATE_NOOP("TLabReport", "В зоне")), Number(f.InBandPercent, 1, 1) + QStringLiteral(" %")},
        {Tr(QT_TRANSLATE_NOOP("TLabReport", "Шагов в секунду")), Number(f.StepsPerSecond, 2, 2)},
        {Tr(QT_TRANSLATE_NOOP("TLabReport", "Разворотов в секунду")), Number(f.ReversalsPerSecond, 2, 2)},
        {Tr(QT_TRANSLATE_NOOP("TLabReport", "Запаздывание кода за целью")), LagText(f)},
    };
}

QString ChartSpanText(const TLabReport& report) {
    const TChartView& view = report.Chart.View;
    switch (view.Axis) {
        case TTimeAxis::BeforePause:
            return Tr(QT_TRANSLATE_NOOP("TLabReport", "последние %1 с до момента паузы графика")).arg(view.SpanSeconds);
        case TTimeAxis::SinceStart: {
            // The end is counted from the run's origin, and the start is held at zero for a run
            // shorter than the span: an end of 12.5 s with a 10 s span gives 2.5 to 12.5, an end
            // of 4 s gives 0 to 4.
            const double end = std::chrono::duration<double>(view.Now - view.Origin).count();
            return Tr(QT_TRANSLATE_NOOP("TLabReport", "прогон с %1 с по %2 с"))
                .arg(Number(std::max(0.0, end - view.SpanSeconds), 3), Number(end, 3));
        }
        case TTimeAxis::BeforeNow:
            break;
    }
    return Tr(QT_TRANSLATE_NOOP("TLabReport", "последние %1 с до сохранения отчёта")).arg(view.SpanSeconds);
}

// Lays the page out from the top down, starting a new page where a block
// does not fit.
class TPageFlow {
public:
    // The page is measured once, here, so the writer's resolution and page layout must be set
    // before the flow is made. Only the width and height are kept: drawing coordinates start at 0
    // inside the margins. The flow holds references, so writer and painter must outlive it.
    TPageFlow(QPdfWriter& writer, QPainter& painter) : FWriter(writer), FPainter(painter) {
        const QRect page = writer.pageLayout().paintRectPixels(writer.resolution());
        FWidth = page.width();
        FBottom = page.height();
    }

    int Width() const { return FWidth; }
    int Y() const { return FY; }
    double Pixels(double points) const { return points * FWriter.resolution() / POINTS_PER_INCH; }

    QFont Font(double points, bool bold = false) const {
        QFont font = QGuiApplication::font();
        // Sizes are set in device pixels, matching the units of the layout: 10 points at 300 dpi
        // are 41.67, rounded to 42.
        font.setPixelSize(static_cast<int>(std::lround(Pixels(points))));
        font.setBold(bold);
        return font;
    }

    // Room for `height` more below, on this page or a new one.
    void Need(int height) {
        // A block that does not fit moves whole to a new page. At the top of a page it stays even
        // if it is too tall, because a new page would offer no more room and would only leave a
        // blank one behind.
        if (FY + height <= FBottom || FY == 0) return;
        FWriter.newPage();
        FY = 0;
    }
    void Skip(int height) { FY += height; }

    // Wrapped text across the width (from `left`), in the colour.
    void Text(const QString& text, const QFont& font, int left = 0, const QColor& colour = Qt::black) {
        FPainter.setFont(font);
        // The text is measured first, in a box as tall as a page, because its wrapped height
        // decides whether it needs a new page. Need may reset FY, so the drawing rectangle is
        // built only after it.
        const QRect box(left, 0, FWidth - left, FBottom);
        const QRect bounds = FPainter.boundingRect(box, Qt::TextWordWrap | Qt::AlignLeft, text);
        Need(bounds.height());
        FPainter.setPen(colour);
        FPainter.drawText(QRect(left, FY, FWidth - left, bounds.height()), Qt::TextWordWrap | Qt::AlignLeft, text);
        FY += bounds.height();
    }

    void Heading(const QString& text) {
        const QFont font = Font(HEADING_POINTS, true);
        // Metrics are taken against the writer; those of the screen would give heights for another
        // resolution.
        const int line = QFontMetrics(font, &FWriter).height();
        // A heading never ends a page: it keeps two lines of what follows.
        Need(static_cast<int>(line * (HEADING_SPACE_LINES + 3)));
        // The 3.8 lines asked for above are 0.8 of space, one for a one-line heading and two for
        // what follows. The space is added after the page check, so a heading on a fresh page gets
        // it too.
        Skip(static_cast<int>(line * HEADING_SPACE_LINES));
        Text(text, font);
    }

    // Rows of a name and a value, in columns side by side.
    void Table(const std::vector<std::vector<TSetting>>& columns) {
        // Needs at least one column, as the width is divided by their count. The table is asked
        // for as one piece, as high as its longest column, so its rows are not split between
        // pages; shorter columns leave blank space below.
        const QFont font = Font(TEXT_POINTS);
        const QFontMetrics metrics(font, &FWriter);
        const int gap = metrics.averageCharWidth() * 3;
        // The gaps lie only between columns: a width of 2000 with a gap of 60 gives two columns of
        // 970, the second starting at 1030.
        const int columnWidth = (FWidth - gap * int(columns.size() - 1)) / int(columns.size());
        std::size_t rows = 0;
        for (const auto& column : columns) rows = std::max(rows, column.size());
        const int line = metrics.height();
        Need(int(rows) * line);
        FPainter.setFont(font);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const int left = int(c) * (columnWidth + gap);
            int nameWidth = 0;
            // Values line up at one edge per column, set by its widest name plus two average
            // characters.
            for (const TSetting& s : columns[c]) nameWidth = std::max(nameWidth, metrics.horizontalAdvance(s.Name));
            nameWidth += metrics.averageCharWidth() * 2;
            for (std::size_t r = 0; r < columns[c].size(); ++r) {
                const TSetting& s = columns[c][r];
                const int y = FY + int(r) * line;
                FPainter.setPen(s.Active ? QColor(Qt::black) : INACTIVE_COLOUR);
                FPainter.drawText(QRect(left, y, nameWidth, line), Qt::AlignLeft | Qt::AlignVCenter, s.Name);
                // The value gets what the name leaves of the column. A longer one ends in an
                // ellipsis, so it neither wraps into the next row nor runs into the next column.
                FPainter.drawText(QRect(left + nameWidth, y, columnWidth - nameWidth, line),
                                  Qt::AlignLeft | Qt::AlignVCenter,
                                  metrics.elidedText(s.Value, Qt::ElideRight, columnWidth - nameWidth));
            }
        }
        FY += int(rows) * line;
    }

    // A block `height` high drawn by `paint` into its rectangle.
    template <typename TPaint>
    void Block(int height, TPaint paint) {
        Need(height);
        // The rectangle is built after Need, so it lies on the page the block will really be on.
        // `paint` runs at once and must stay within it, since FY moves on by `height` whatever was
        // drawn.
        paint(QRect(0, FY, FWidth, height));
        FY += height;
    }

private:
    QPdfWriter& FWriter;
    QPainter& FPainter;
    int FWidth = 0;
    int FBottom = 0;
    int FY = 0;
};

}  // namespace

QString SettingsCaption(const lpt::TPlantSettings& s, const std::optional<TTrackingSettings>& tracking,
                        const QDateTime& when) {
    using lpt::TTargetMotion;
    QStringList parts;
    // "Мёртвая зона 30 мВ" reads "мёртвая зона 30 мВ" within the line.
    const auto setting = [](const TSetting& item) {
        // Only the first letter is lowered, so that capitals further on in a name survive.
        return item.Name.left(1).toLower() + item.Name.mid(1) + QStringLiteral(" ") + item.Value;
    };
    const std::vector<TSetting> target = TargetSettings(s);
    // The motion and the centre share one part, joined by a comma, since the centre is given for
    // every motion; the later parts are set apart by semicolons.
    parts << MotionText(s.Motion) + QStringLiteral(", ") + setting(target[1]);
    // Only the parameters of the chosen motion follow, while the report's table lists them all and
    // greys the idle ones.
    switch (s.Motion) {
        case TTargetMotion::Drift:
            parts << setting(target[2]);
            break;
        case TTargetMotion::Sine:
            parts << setting(target[3]) << setting(target[4]);
            break;
        case TTargetMotion::RandomWalk:
            parts << setting(target[5]);
            break;
        case TTargetMotion::Steps:
            parts << setting(target[6]) << setting(target[7]);
            break;
        case TTargetMotion::Still:
            break;
    }
    // From here on, settings at their neutral value are left out to keep the line short: speed 1,
    // no lag, no delay, no pulses, lines left to the sensor. The band and the noise are given even
    // when zero.
    if (s.Speed != 1) parts << setting(target[8]);
    const std::vector<TSetting> sensors = SensorSettings(s, tracking);
    parts << setting(sensors[0]) << setting(sensors[1]);
    if (s.LagMilliseconds > 0) parts << setting(sensors[2]);
    if (s.DelayMilliseconds > 0) parts << setting(sensors[3]);
    if (s.PulseMode) parts << setting(sensors[4]);
    // The pin rows skip `setting`, which would turn Pin10 into pin10.
    if (s.Pin10 != lpt::TLineOverride::None) parts << sensors[6].Name + QLatin1Char(' ') + sensors[6].Value;
    if (s.Pin11 != lpt::TLineOverride::None) parts << sensors[7].Name + QLatin1Char(' ') + sensors[7].Value;
    // The mode's value reads by itself, so it goes without its name. With no tracking settings
    // both parts are dropped, where the table shows dashes.
    if (tracking) parts << setting(sensors[8]) << sensors[9].Value;
    return parts.join(QStringLiteral("; ")) + QStringLiteral(" · ") + when.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QByteArray PdfReport(const TLabReport& report) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return {};
    {
        // The inner block ends the lives of painter and writer before the bytes are returned. The
        // painter is declared after the writer and so goes first, as a painter must not outlast
        // its device.
        QPdfWriter writer(&buffer);
        // Resolution and layout come before the painter begins and before TPageFlow measures the
        // page; every pixel size below follows from them.
        writer.setResolution(REPORT_RESOLUTION_DPI);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(PAGE_MARGIN_MM, PAGE_MARGIN_MM, PAGE_MARGIN_MM, PAGE_MARGIN_MM),
                                         QPageLayout::Millimeter));
        const QString title = Tr(QT_TRANSLATE_NOOP("TLabReport", "Отчёт: следящая система на имитаторе"));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Project1 ") + report.Version);
        QPainter painter;
        if (!painter.begin(&writer)) return {};
        TPageFlow flow(writer, painter);

        flow.Text(title, flow.Font(TITLE_POINTS, true));
        // Half of a 10-point text size: 41.67 / 2, cut to 20 pixels at 300 dpi.
        flow.Skip(static_cast<int>(flow.Pixels(TEXT_POINTS) / 2));
        const QString none = QStringLiteral("—");
        const QString name = report.Student.Name.trimmed();
        const QString group = report.Student.Group.trimmed();
        flow.Table({{
            {Tr(QT_TRANSLATE_NOOP("TLabReport", "Ученик")), name.isEmpty() ? none : name},
            {Tr(QT_TRANSLATE_NOOP("TLabReport", "Группа")), group.isEmpty() ? none : group},
            {Tr(QT_TRANSLATE_NOOP("TLabReport", "Дата и время")),
             report.When.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
            {Tr(QT_TRANSLATE_NOOP("TLabReport", "Программа")), QStringLiteral("Project1 ") + report.Version},
        }});

        flow.Heading(Tr(QT_TRANSLATE_NOOP("TLabReport", "Настройки")));
        flow.Table({TargetSettings(report.Plant), SensorSettings(report.Plant, report.Tracking)});

        flow.Heading(Tr(QT_TRANSLATE_NOOP("TLabReport", "График: %1")).arg(ChartSpanText(report)));
        // The page is 180 mm wide between the margins, so the chart is about 108 mm high.
        const int chartHeight = static_cast<int>(flow.Width() * CHART_ASPECT);
        flow.Block(chartHeight, [&](const QRect& area) {
            // The report is const, so a copy of the picture is adapted to paper. The caption is
            // cleared because the settings already stand in the tables above; the other style
            // fields stay as the caller set them.
            TChartPicture chart = report.Chart;
            chart.Caption.clear();
            chart.Style.Background = Qt::white;
            chart.Style.Text = Qt::black;
            PaintChartPicture(painter, area, report.Record, chart,
                              static_cast<int>(std::lround(flow.Pixels(REPORT_CHART_TEXT_POINTS))));
        });

        flow.Heading(Tr(QT_TRANSLATE_NOOP("TLabReport", "Скачок")));
        flow.Text(StepText(report.Step), flow.Font(TEXT_POINTS));

        flow.Heading(Tr(QT_TRANSLATE_NOOP("TLabReport", "Качество слежения")));
        flow.Text(CoverText(report), flow.Font(TEXT_POINTS));
        // The cover line is printed even without samples; only the rows of figures give way to a
        // phrase, since their zeros would read as measured values.
        if (report.Figures.Samples == 0) {
            flow.Text(Tr(QT_TRANSLATE_NOOP("TLabReport", "нет данных")), flow.Font(TEXT_POINTS));
        } else {
            flow.Table({FigureRows(report.Figures)});
        }
        // Ending the painter completes the PDF in the buffer, so the result is checked here: a
        // document that could not be finished gives empty bytes, not a truncated file.
        if (!painter.end()) return {};
    }
    return bytes;
}
