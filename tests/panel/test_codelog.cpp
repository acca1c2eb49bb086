// The log box's lines.
#include <QPlainTextEdit>
#include <QStringList>

#include <gtest/gtest.h>

#include "codelog.h"

namespace {

// Checks that a line over the limit loses its tail but keeps its head, while a short line stays
// whole.
TEST(CodeLog, CutsAnOverlongLineAtItsEndOnly) {
    QPlainTextEdit view;
    TCodeLog log(&view);
    const QString head = QStringLiteral("12:00:00  код  255  дрейф");
    log.Append(head + QString(1000, u'x'));
    log.Append(head + QStringLiteral("  + 1"));
    log.Flush();
    const QStringList lines = view.toPlainText().split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(head));
    EXPECT_EQ(lines[0].size(), TCodeLog::MAX_LINE_LENGTH);
    // The ellipsis counts towards the limit, so the cut line is exactly MAX_LINE_LENGTH long with
    // it.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("x…")));
    EXPECT_EQ(lines[1], head + QStringLiteral("  + 1"));
}

}  // namespace
