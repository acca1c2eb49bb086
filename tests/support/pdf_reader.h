// A PDF read back as a reader would: its text (pdftotext), the words with
// their boxes on the page, and a page drawn to an image (pdftoppm), from
// poppler-utils. Where they are missing, a test skips and says why.
#pragma once

#include <QImage>
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>

namespace pdf_test {

// Why the tools cannot be used, or empty.
inline QString MissingTools() {
    for (const char* tool : {"pdftotext", "pdftoppm"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            return QStringLiteral("%1 is not installed (Debian: poppler-utils); the PDF cannot be read back")
                .arg(QString::fromLatin1(tool));
        }
    }
    return {};
}

inline std::optional<QByteArray> Run(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

// The text of every page, in reading order, lines as laid out.
inline QString Text(const QString& pdf) {
    const std::optional<QByteArray> out = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"});
    return out ? QString::fromUtf8(*out) : QString();
}

inline int Pages(const QString& pdf) { return int(Text(pdf).count(u'\f')); }

// A word on a page and its box, in points from the page's top left.
struct TWord {
    int Page = 0;  // from 1
    QString Text;
    QRectF Box;
};

inline QList<TWord> Words(const QString& pdf) {
    QList<TWord> words;
    const std::optional<QByteArray> out = Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, "-"});
    if (!out) return words;
    const QString html = QString::fromUtf8(*out);
    static const QRegularExpression page(QStringLiteral("<page "));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    int pageNumber = 0;
    const QList<qsizetype> pageStarts = [&] {
        QList<qsizetype> starts;
        for (auto it = page.globalMatch(html); it.hasNext();) starts << it.next().capturedStart();
        return starts;
    }();
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        while (pageNumber < pageStarts.size() && pageStarts[pageNumber] < m.capturedStart()) ++pageNumber;
        words.push_back({pageNumber, m.captured(5),
                         QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// A page drawn at `dpi` dots per inch.
inline QImage Page(const QString& pdf, int page, int dpi) {
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("page"));
    if (!Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                          QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                          QString::number(page), QStringLiteral("-singlefile"), pdf, stem})) {
        return {};
    }
    return QImage(stem + QStringLiteral(".png"));
}

// The numbers in a text, decimal commas taken as points.
inline QList<double> Numbers(QString text) {
    QList<double> numbers;
    static const QRegularExpression number(QStringLiteral("[−-]?[0-9]+(?:[.,][0-9]+)?"));
    for (auto it = number.globalMatch(text); it.hasNext();) {
        QString n = it.next().captured(0);
        n.replace(u',', u'.').replace(QChar(0x2212), u'-');
        numbers << n.toDouble();
    }
    return numbers;
}

// The line of the text that holds `label`, from the label on; empty when
// none does.
inline QString LineAfter(const QString& text, const QString& label) {
    for (const QString& line : text.split(u'\n')) {
        const qsizetype at = line.indexOf(label);
        if (at >= 0) return line.mid(at + label.size());
    }
    return {};
}

// The height in pixels, from its top row to its bottom row, of the dark
// ink within `box` of an image.
inline int InkHeight(const QImage& image, const QRect& box) {
    int top = -1;
    int bottom = -1;
    for (int y = std::max(0, box.top()); y <= std::min(image.height() - 1, box.bottom()); ++y) {
        for (int x = std::max(0, box.left()); x <= std::min(image.width() - 1, box.right()); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
        }
    }
    return top < 0 ? 0 : bottom - top + 1;
}

}  // namespace pdf_test
