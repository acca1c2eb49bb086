// The two forms of the CSV files: the RFC 4180 text the writers make, and
// the spreadsheet form made from it as it is written.
#include <QDateTime>
#include <QTimeZone>
#include <chrono>

#include <gtest/gtest.h>

#include "codehistory.h"
#include "csv_reader.h"
#include "csvdialect.h"
#include "csvfile.h"
#include "spreadsheet_csv_reader.h"

namespace {

QByteArray InDialect(TCsvDialect dialect, const QByteArray& rfc, qsizetype piece = 1 << 20) {
    return WholeCsv(InCsvDialect(dialect, [&rfc, piece](const TCsvChunkSink& sink) {
        for (qsizetype at = 0; at < rfc.size(); at += piece) sink(rfc.mid(at, piece));
    }));
}

QByteArray Spreadsheet(const QByteArray& rfc, qsizetype piece = 1 << 20) {
    return InDialect(TCsvDialect::SpreadsheetRu, rfc, piece);
}

struct TFieldCase {
    const char* Name;
    const char* Rfc;
    const char* Spreadsheet;
};

void PrintTo(const TFieldCase& c, std::ostream* out) { *out << c.Name; }

class SpreadsheetField : public ::testing::TestWithParam<TFieldCase> {};

TEST_P(SpreadsheetField, IsWrittenAsARussianSpreadsheetReadsIt) {
    const QByteArray rfc = QByteArray("a,") + GetParam().Rfc + ",z\r\n";
    EXPECT_EQ(Spreadsheet(rfc), QByteArray("\xEF\xBB\xBF"
                                           "a;") +
                                    GetParam().Spreadsheet + ";z\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpreadsheetField,
    ::testing::Values(TFieldCase{"Integer", "128", "128"}, TFieldCase{"NegativeInteger", "-3", "-3"},
                      TFieldCase{"Fraction", "2.500000", "2,500000"}, TFieldCase{"NegativeFraction", "-0.25", "-0,25"},
                      TFieldCase{"Empty", "", ""},
                      TFieldCase{"WallTime", "2026-12-17T09:05:03.250+03:00", "17.12.2026 09:05:03,250"},
                      TFieldCase{"WallTimeInUtc", "2026-01-02T23:59:59.999Z", "02.01.2026 23:59:59,999"},
                      // Not quite a number or a time: text, as it was.
                      TFieldCase{"TwoPoints", "1.2.3", "1.2.3"}, TFieldCase{"PointFirst", ".5", ".5"},
                      TFieldCase{"DateOnly", "2026-12-17", "2026-12-17"}, TFieldCase{"QuotedComma", "\"a,b\"", "a,b"},
                      TFieldCase{"Semicolon", "x;y", "\"x;y\""},
                      TFieldCase{"Quote", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
                      TFieldCase{"LineBreak", "\"a\r\nb\"", "\"a\r\nb\""},
                      TFieldCase{"LeadingBlank", "\" 7\"", "\" 7\""}, TFieldCase{"Cyrillic", "Дрейф", "Дрейф"},
                      // Opening the file must not run a formula typed into a field.
                      TFieldCase{"Formula", "=1+1", "'=1+1"}, TFieldCase{"Plus", "+7", "'+7"},
                      TFieldCase{"MinusText", "-a", "'-a"}, TFieldCase{"At", "@SUM(A1)", "'@SUM(A1)"}),
    [](const ::testing::TestParamInfo<TFieldCase>& info) { return std::string(info.param.Name); });

TEST(CsvDialect, TheDefaultFormIsTheWritersTextUnchanged) {
    const QByteArray rfc("time_ms,x\r\n1.5,\"a,b\"\r\n");
    EXPECT_EQ(InDialect(TCsvDialect::Rfc4180, rfc), rfc);
}

// The writers hand their text over in pieces that end anywhere: inside a
// quoted field, between a doubled quote's halves, between CR and LF.
TEST(CsvDialect, ThePiecesTheTextComesInDoNotChangeTheFile) {
    const QByteArray rfc(
        "time_ms,wall_time,text\r\n"
        "0.250,2026-12-17T09:05:03.250+03:00,\"say \"\"hi\"\", a;b\"\r\n"
        "-12.5,2026-12-17T09:05:04.000+03:00,\"two\r\nlines\"\r\n");
    const QByteArray whole = Spreadsheet(rfc);
    for (const qsizetype piece : {1, 2, 3, 7}) EXPECT_EQ(Spreadsheet(rfc, piece), whole) << piece;
}

TEST(CsvDialect, NamesOnTheCommandLine) {
    EXPECT_EQ(CsvDialectNamed(QStringLiteral("rfc4180")), TCsvDialect::Rfc4180);
    EXPECT_EQ(CsvDialectNamed(QStringLiteral("excel-ru")), TCsvDialect::SpreadsheetRu);
    EXPECT_EQ(CsvDialectNamed(QStringLiteral("excel")), std::nullopt);
    for (const QString& name : CsvDialectNames()) EXPECT_TRUE(CsvDialectNamed(name)) << name.toStdString();
}

// A whole export in both forms, each read by a strict reader of its own
// form: the same rows, the same numbers, the same moments, the same texts.
TEST(CsvDialect, BothFormsOfAHistoryHoldTheSameRows) {
    TCodeHistory history;
    const QDateTime wallStart(QDate(2026, 12, 15), QTime(9, 30, 1, 42), QTimeZone(3 * 3600));
    const QStringList drifts{"  + 3", "a,b", "x;y", "say \"hi\"", "Дрейф", "=1+1"};
    for (int i = 0; i < drifts.size(); ++i) {
        history.Add(std::chrono::microseconds(1'000'250 * i), 100 + i, drifts[i], QStringLiteral("97"));
    }
    const QByteArray rfc = CodeHistoryCsv(history, wallStart);
    const QList<QStringList> plain = csv_test::Rows(rfc);
    const QList<QStringList> sheet = spreadsheet_test::Rows(Spreadsheet(rfc));
    ASSERT_EQ(sheet.size(), plain.size());
    EXPECT_EQ(sheet[0], plain[0]);
    for (qsizetype r = 1; r < plain.size(); ++r) {
        ASSERT_EQ(sheet[r].size(), plain[r].size()) << r;
        for (qsizetype f = 0; f < plain[r].size(); ++f) {
            const QString& a = plain[r][f];
            const QString& b = sheet[r][f];
            if (f == 1) {
                const QDateTime time = csv_test::WallTime(a);
                ASSERT_TRUE(time.isValid());
                // The spreadsheet's cell is the time the wall clock showed.
                EXPECT_EQ(spreadsheet_test::DateTime(b), QDateTime(time.date(), time.time())) << b.toStdString();
            } else if (const auto number = csv_test::Number(a)) {
                EXPECT_EQ(spreadsheet_test::Number(b), number) << b.toStdString();
            } else if (a.startsWith(u'=')) {
                EXPECT_EQ(b, u'\'' + a);
            } else {
                EXPECT_EQ(b, a);
            }
        }
    }
    // The two readers each refuse the other's form.
    EXPECT_FALSE(csv_test::Number(sheet[2][0]));
    EXPECT_FALSE(spreadsheet_test::Number(plain[2][0]));
}

}  // namespace
