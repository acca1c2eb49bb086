// The two forms of the program's CSV files. RFC 4180 (UTF-8, comma,
// decimal point, ISO 8601 times, CR LF) is the default and what scripts
// read. A spreadsheet started in Russian reads a comma as the decimal
// separator and splits at semicolons, and would take every fractional
// number of that file for text: its own form has a semicolon separator,
// a decimal comma, a byte-order mark that tells it the text is UTF-8, CR LF,
// and wall times as it writes them itself (17.12.2026 09:05:03,250).
//
// The writers make RFC 4180 text only; the other form is made from it, field
// by field, as it is written, so that every file the program writes takes
// either form alike.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "savefiles.h"

enum class TCsvDialect { Rfc4180, SpreadsheetRu };

// The names the command line takes: "rfc4180" and "excel-ru".
QStringList CsvDialectNames();
std::optional<TCsvDialect> CsvDialectNamed(const QString& name);

// `produce`'s RFC 4180 text in `dialect`: numbers with a fraction get a
// decimal comma, ISO 8601 times with milliseconds become local date-times
// in the Russian form (their UTC offset is dropped: a spreadsheet's cell
// has none), fields holding a semicolon, a quote, a line break or a
// leading or trailing blank are quoted, and a text that a spreadsheet
// would take for a formula (=, +, - or @ first, and no number) gets an
// apostrophe first so that opening the file never runs it. Made piece by
// piece, as `produce` hands its text over.
TCsvProducer InCsvDialect(TCsvDialect dialect, TCsvProducer produce);
