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

#include "csv_reader.h"

namespace spreadsheet_test {

// The rows of a spreadsheet-form text; a missing byte-order mark or a line
// end other than CR LF fails the test.
inline QList<QStringList> Rows(const QByteArray& csv) {
    const QByteArray mark("\xEF\xBB\xBF");
    EXPECT_TRUE(csv.startsWith(mark)) << "no byte-order mark";
    return csv_test::Rows(csv.startsWith(mark) ? csv.sliced(mark.size()) : csv, u';');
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
