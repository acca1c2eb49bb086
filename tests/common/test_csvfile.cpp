// The CSV writer's file.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "csvfile.h"

namespace {

TEST(CsvFile, AWriteThatCannotBeMadeSaysWhyAndLeavesWhatIsThere) {
    QTemporaryDir dir;
    // A folder where the file should go: no rights or permissions needed to
    // make it fail, whoever runs the test.
    const QString path = dir.filePath(QStringLiteral("data.csv"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("data.csv")));
    QString unused;
    ASSERT_TRUE(WriteCsvFile(dir.filePath(QStringLiteral("data.csv/kept.csv")), "a,b\r\n", unused));
    QString error;
    EXPECT_FALSE(WriteCsvFile(path, "c,d\r\n", error));
    EXPECT_FALSE(error.isEmpty());
    QFile kept(dir.filePath(QStringLiteral("data.csv/kept.csv")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "a,b\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

}  // namespace
