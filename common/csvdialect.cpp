#include "csvdialect.h"

#include <QByteArray>
#include <utility>

namespace {

const QString RFC4180_NAME = QStringLiteral("rfc4180");
const QString SPREADSHEET_RU_NAME = QStringLiteral("excel-ru");

// Tells a spreadsheet the file is UTF-8; without it Cyrillic headers and
// texts would be read in the desktop's legacy code page.
const QByteArray BYTE_ORDER_MARK = QByteArrayLiteral("\xEF\xBB\xBF");

bool Digits(QByteArrayView text) {
    if (text.isEmpty()) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// A plain decimal: an optional minus, digits, an optional fraction. Hand
// made rather than a regular expression: an hour's samples are 70 million
// fields.
bool PlainNumber(QByteArrayView text, qsizetype* point) {
    if (text.startsWith('-')) text = text.sliced(1);
    const qsizetype dot = text.indexOf('.');
    *point = dot;
    if (dot < 0) return Digits(text);
    return Digits(text.first(dot)) && Digits(text.sliced(dot + 1));
}

// "2026-12-17T09:05:03.250+03:00" (the offset may be missing or Z) as
// "17.12.2026 09:05:03,250", or empty when `text` is no such time.
QByteArray RussianDateTime(QByteArrayView text) {
    constexpr qsizetype LOCAL_LENGTH = 23;  // up to the milliseconds
    if (text.size() < LOCAL_LENGTH) return {};
    const QByteArrayView offset = text.sliced(LOCAL_LENGTH);
    const bool offsetOk = offset.isEmpty() || offset == "Z" ||
                          (offset.size() == 6 && (offset[0] == '+' || offset[0] == '-') &&
                           Digits(offset.sliced(1, 2)) && offset[3] == ':' && Digits(offset.sliced(4, 2)));
    const auto at = [&text](qsizetype from, qsizetype length) { return text.sliced(from, length); };
    if (!offsetOk || !Digits(at(0, 4)) || text[4] != '-' || !Digits(at(5, 2)) || text[7] != '-' || !Digits(at(8, 2)) ||
        text[10] != 'T' || !Digits(at(11, 2)) || text[13] != ':' || !Digits(at(14, 2)) || text[16] != ':' ||
        !Digits(at(17, 2)) || text[19] != '.' || !Digits(at(20, 3))) {
        return {};
    }
    QByteArray out;
    out.reserve(LOCAL_LENGTH);
    out.append(at(8, 2)).append('.').append(at(5, 2)).append('.').append(at(0, 4)).append(' ');
    out.append(at(11, 8)).append(',').append(at(20, 3));
    return out;
}

// An RFC 4180 field as the spreadsheet form writes it.
QByteArray SpreadsheetField(const QByteArray& field) {
    qsizetype point = -1;
    if (PlainNumber(field, &point)) {
        if (point < 0) return field;
        QByteArray number = field;
        number.replace('.', ',');
        return number;
    }
    if (QByteArray time = RussianDateTime(field); !time.isEmpty()) return time;
    QByteArray out = field;
    if (!out.isEmpty() && QByteArrayView("=+-@").contains(out.front())) out.prepend('\'');
    const bool quoted = out.contains(';') || out.contains('"') || out.contains('\n') || out.contains('\r') ||
                        out.startsWith(' ') || out.endsWith(' ');
    if (!quoted) return out;
    out.replace("\"", "\"\"");
    return '"' + out + '"';
}

// Reads RFC 4180 text in pieces of any size and hands on the same rows in
// the spreadsheet form. The writers end every row with CR LF and put a CR
// or LF only inside quotes.
class TSpreadsheetFilter {
public:
    explicit TSpreadsheetFilter(const TCsvChunkSink& sink) : FSink(sink) {}

    void Take(const QByteArray& chunk) {
        QByteArray out;
        if (!FStarted) {
            out += BYTE_ORDER_MARK;
            FStarted = true;
        }
        for (const char c : chunk) {
            if (FQuoted) {
                if (FQuoteSeen) {
                    FQuoteSeen = false;
                    if (c == '"') {
                        FField += '"';
                        continue;
                    }
                    FQuoted = false;
                } else if (c == '"') {
                    FQuoteSeen = true;
                    continue;
                } else {
                    FField += c;
                    continue;
                }
            }
            if (FAfterCr) {
                FAfterCr = false;
                if (c == '\n') continue;
            }
            if (c == '"') {
                FQuoted = true;
            } else if (c == ',') {
                out += SpreadsheetField(FField) + ';';
                FField.clear();
            } else if (c == '\r') {
                out += SpreadsheetField(FField) + "\r\n";
                FField.clear();
                FAfterCr = true;
            } else {
                FField += c;
            }
        }
        if (!out.isEmpty()) FSink(out);
    }

private:
    const TCsvChunkSink& FSink;
    QByteArray FField;
    bool FStarted = false;
    bool FQuoted = false;
    bool FQuoteSeen = false;
    bool FAfterCr = false;
};

}  // namespace

QStringList CsvDialectNames() { return {RFC4180_NAME, SPREADSHEET_RU_NAME}; }

std::optional<TCsvDialect> CsvDialectNamed(const QString& name) {
    if (name == RFC4180_NAME) return TCsvDialect::Rfc4180;
    if (name == SPREADSHEET_RU_NAME) return TCsvDialect::SpreadsheetRu;
    return std::nullopt;
}

TCsvProducer InCsvDialect(TCsvDialect dialect, TCsvProducer produce) {
    if (dialect == TCsvDialect::Rfc4180) return produce;
    return [produce = std::move(produce)](const TCsvChunkSink& sink) {
        TSpreadsheetFilter filter(sink);
        produce([&filter](const QByteArray& chunk) { filter.Take(chunk); });
    };
}
