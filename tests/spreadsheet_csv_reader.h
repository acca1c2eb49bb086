// Reads the spreadsheet form of the program's CSV files back as a
// spreadsheet started in Russian does, and more strictly: the text starts
// with UTF-8's byte-order mark, fields are split at semicolons, every row
// ends in CR LF, numbers have a decimal comma (no point, no blanks, no
// padding), date-times are "DD.MM.YYYY hh:mm:ss,zzz".
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>

#include <gtest/gtest.h>

namespace spreadsheet_test {

// The rows of a spreadsheet-form text; a missing byte-order mark or a line
// end other than CR LF fails the test.
inline QList<QStringList> Rows(const QByteArray& csv) {
    const QByteArray mark("\xEF\xBB\xBF");
    EXPECT_TRUE(csv.startsWith(mark)) << "no byte-order mark";
    const QString text = QString::fromUtf8(csv.startsWith(mark) ? csv.sliced(mark.size()) : csv);
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u';') {
            row << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            EXPECT_TRUE(c != u'\n' && c != u'\r') << "a line end other than CR LF at " << i;
            field += c;
        }
    }
    EXPECT_TRUE(field.isEmpty() && row.isEmpty()) << "the last row is not ended";
    return rows;
}

// A number with an optional decimal comma, or nothing.
inline std::optional<double> Number(const QString& text) {
    static const QRegularExpression plain(QStringLiteral("^-?[0-9]+(,[0-9]+)?$"));
    if (!plain.match(text).hasMatch()) return std::nullopt;
    QString point = text;
    return point.replace(u',', u'.').toDouble();
}

// A local date-time as a Russian spreadsheet writes it, or an invalid one.
inline QDateTime DateTime(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d,\\d{3}$"));
    if (!form.match(text).hasMatch()) return {};
    return QDateTime::fromString(text, QStringLiteral("dd.MM.yyyy HH:mm:ss,zzz"));
}

}  // namespace spreadsheet_test
