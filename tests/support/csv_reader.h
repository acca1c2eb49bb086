// Reads the program's CSV files back as a spreadsheet or a script would, and
// more strictly: every row ends in CR LF, numbers are plain decimals (an
// optional minus, digits, an optional fraction: no blanks, no padding, no
// plus), times are ISO 8601 with milliseconds and a UTC offset.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace csv_test {

// The rows of an RFC 4180 text: quoted fields with doubled quotes, every row
// ended by CR LF (a lone LF or CR fails the test); the spreadsheet form
// splits its fields at another separator.
inline QList<QStringList> Rows(const QByteArray& csv, QChar separator = u',') {
    const QString text = QString::fromUtf8(csv);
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
        } else if (c == separator) {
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

// A plain decimal number, or nothing.
inline std::optional<double> Number(const QString& text) {
    static const QRegularExpression plain(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    if (!plain.match(text).hasMatch()) return std::nullopt;
    return text.toDouble();
}

// A time in ISO 8601 with milliseconds and a UTC offset, or an invalid time.
inline QDateTime WallTime(const QString& text) {
    static const QRegularExpression iso(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d$"));
    if (!iso.match(text).hasMatch()) return {};
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

// A file's bytes; failing the test if it cannot be read.
inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// A row's fields by the header's names.
using TFields = std::map<QString, QString>;

// Every row after the header, by the header's names; every row as long as
// the header.
inline std::vector<TFields> NamedRows(const QByteArray& csv) {
    const QList<QStringList> rows = Rows(csv);
    std::vector<TFields> named;
    if (rows.isEmpty()) return named;
    for (qsizetype r = 1; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].size(), rows[0].size()) << "row " << r;
        TFields fields;
        for (qsizetype i = 0; i < rows[0].size() && i < rows[r].size(); ++i) fields[rows[0][i]] = rows[r][i];
        named.push_back(fields);
    }
    return named;
}

// The figures' file beside a samples file: a header and exactly one row,
// as named fields (none where the file has another number of rows).
inline TFields Summary(const QByteArray& csv) {
    const std::vector<TFields> rows = NamedRows(csv);
    EXPECT_EQ(rows.size(), 1u) << "the figures' file has one row under its header";
    return rows.size() == 1 ? rows.front() : TFields{};
}

inline TFields SummaryFile(const QString& path) { return Summary(ReadAll(path)); }

}  // namespace csv_test
