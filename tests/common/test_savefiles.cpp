// Saves on real file systems: targets that are not regular files, a full
// disk, a read-only folder, and two files saved together.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include <gtest/gtest.h>

#include "csvfile.h"
#include "file_faults.h"
#include "savefiles.h"
#include "savetarget.h"

namespace {

// A file that cannot be opened gives a marker text, so a missing file is not taken for an empty
// one.
QByteArray FileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Makes the file or replaces its contents; a short write counts as failure.
bool Put(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Gives a producer that hands over the wanted number of bytes chunk by chunk, the last chunk being
// what remains. Size and fill are captured by value, because the producer runs after this function
// has returned. A size of zero never calls the sink.
TCsvProducer Bytes(qsizetype size, char fill) {
    return [size, fill](const TCsvChunkSink& sink) {
        for (qsizetype done = 0; done < size; done += TCsvChunks::CHUNK) {
            sink(QByteArray(std::min<qsizetype>(TCsvChunks::CHUNK, size - done), fill));
        }
    };
}

struct TTargetCase {
    // Serves as the printed parameter and, with blanks replaced, as part of the test's name.
    const char* Name;
    // Makes what lies at the target; an answer is why it could not.
    std::function<std::string(const QString& path)> Make;
    // The exact UTF-8 wording expected both from the check alone and from a refused write.
    const char* Reason;
    unsigned Kind;  // what must still be there afterwards (file_faults::Kind)
};

// gtest calls this to print the parameter in its messages.
void PrintTo(const TTargetCase& c, std::ostream* os) { *os << c.Name; }

class Target : public ::testing::TestWithParam<TTargetCase> {};

// A save replaces what it finds with a file of its own: a device node, a
// pipe or a socket would be gone, and run as root a save to /dev/null would
// replace the system's own.
TEST_P(Target, ThatIsNotARegularFileIsRefusedBeforeAnythingIsWrittenAndStaysAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("target.csv"));
    // Some nodes need rights or a file system that the machine may not give; the case is then
    // skipped with the reason, not failed.
    if (const std::string problem = GetParam().Make(path); !problem.empty()) GTEST_SKIP() << problem;
    // QDir::System is needed to list pipes, sockets and device nodes; without it the target itself
    // could be absent from both lists.
    const auto entries = [&dir] {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    };
    const QStringList before = entries();
    // The check and the writer must agree: the first is asked directly, then a write to the same
    // path must fail with the same words.
    EXPECT_EQ(SaveTargetProblem(path), QString::fromUtf8(GetParam().Reason));
    QString error;
    EXPECT_FALSE(WriteCsvFile(path, "a,b\r\n", error));
    EXPECT_EQ(error, QString::fromUtf8(GetParam().Reason));
    // An unchanged list of names does not prove an unchanged target, since a regular file could
    // have taken the same name; the kind tells them apart.
    EXPECT_EQ(file_faults::Kind(path), GetParam().Kind);
    // Nothing else was made beside it.
    EXPECT_EQ(entries(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Target,
    ::testing::Values(TTargetCase{"device", file_faults::MakeNullDevice, "это устройство, а не обычный файл", S_IFCHR},
                      TTargetCase{"fifo", file_faults::MakeFifo, "это канал (FIFO), а не обычный файл", S_IFIFO},
                      TTargetCase{"socket", file_faults::MakeSocketNode, "это сокет, а не обычный файл", S_IFSOCK},
                      TTargetCase{"folder",
                                  [](const QString& path) {
                                      return QDir().mkdir(path) ? std::string()
                                                                : file_faults::Reason("cannot make a folder");
                                  },
                                  "это папка", S_IFDIR},
                      // Through a link the save would meet the device.
                      TTargetCase{"link to a fifo",
                                  [](const QString& path) {
                                      // Lies beside the link in the temporary folder, so it is
                                      // already in the list of entries taken before the save.
                                      const QString fifo = path + QStringLiteral(".fifo");
                                      if (std::string problem = file_faults::MakeFifo(fifo); !problem.empty())
                                          return problem;
                                      // The link's text is relative and resolves against the
                                      // link's own folder. It repeats the name "target.csv" chosen
                                      // in the test body, so the two must change together. The
                                      // expected reason speaks of the pipe, while the expected
                                      // kind is still the link: the check looks through the link,
                                      // and the link itself must survive.
                                      if (::symlink("target.csv.fifo", QFile::encodeName(path).constData()) == 0)
                                          return std::string();
                                      return file_faults::Reason("cannot make a link");
                                  },
                                  "это канал (FIFO), а не обычный файл", S_IFLNK}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores here, so "link to a fifo" becomes
        // "link_to_a_fifo".
        std::string name = info.param.Name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(SaveTarget, NamesAMissingFolderAndAFolderThatIsAFile) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing"));
    // The folder is the subject of the message, not the file to be saved: the expected text holds
    // the path without "/run.csv", in native separators.
    EXPECT_EQ(SaveTargetProblem(missing + QStringLiteral("/run.csv")),
              QStringLiteral("папки %1 нет").arg(QDir::toNativeSeparators(missing)));
    const QString file = dir.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(Put(file, "x"));
    EXPECT_EQ(SaveTargetProblem(file + QStringLiteral("/run.csv")),
              QStringLiteral("%1 не папка").arg(QDir::toNativeSeparators(file)));
    // An empty answer means that nothing stands in the way; the target itself need not exist yet.
    EXPECT_EQ(SaveTargetProblem(dir.filePath(QStringLiteral("run.csv"))), QString());
    // An existing regular file may be replaced.
    EXPECT_EQ(SaveTargetProblem(file), QString());
}

TEST(SaveTarget, AReadOnlyFileSystemIsNamedBeforeAnythingIsWritten) {
    // Mounted read-only from the start, so the target can only be a name that does not exist; the
    // refusal must come from the folder's file system. Where mounting is not possible the test is
    // skipped.
    file_faults::TTmpfs readOnly("size=64k,ro");
    if (!readOnly.Mounted()) GTEST_SKIP() << readOnly.Problem();
    const QString path = readOnly.FilePath(QStringLiteral("run.csv"));
    EXPECT_EQ(SaveTargetProblem(path), QStringLiteral("в папку %1 нельзя писать: файловая система только для чтения")
                                           .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
}

TEST(SystemErrorText, WordsTheErrorsASaveMeetsAndNeverSaysUnknown) {
    EXPECT_EQ(SystemErrorText(ENOSPC), QStringLiteral("на устройстве не осталось места"));
    EXPECT_EQ(SystemErrorText(EDQUOT), QStringLiteral("исчерпана дисковая квота"));
    EXPECT_EQ(SystemErrorText(EROFS), QStringLiteral("файловая система только для чтения"));
    EXPECT_EQ(SystemErrorText(EACCES), QStringLiteral("нет прав на запись"));
    // Any other error in the system's words; no number means no system
    // error, and the caller's own words stand.
    EXPECT_EQ(SystemErrorText(EXDEV), QString::fromLocal8Bit(std::strerror(EXDEV)));
    EXPECT_EQ(SystemErrorText(0, QStringLiteral("fallback")), QStringLiteral("fallback"));
}

TEST(CsvFile, AFullDiskIsWordedAndTheEarlierFileStaysWithNothingBesideIt) {
    file_faults::TTmpfs tiny("size=64k");
    if (!tiny.Mounted()) GTEST_SKIP() << tiny.Problem();
    const QString path = tiny.FilePath(QStringLiteral("run.csv"));
    // The earlier file is small enough for the 64 KB disk, so that the failure can only come from
    // the new contents.
    ASSERT_TRUE(Put(path, "earlier\r\n"));
    QString error;
    // 1 << 20 is 1,048,576 bytes against the disk's 65,536, so space runs out in the middle of
    // writing.
    EXPECT_FALSE(WriteCsvFile(path, Bytes(1 << 20, 'x'), error));
    EXPECT_EQ(error, QStringLiteral("на устройстве не осталось места"));
    EXPECT_EQ(FileText(path), "earlier\r\n");
    // The list must hold the target alone: a partly written file left behind would show up here
    // and keep the full disk full.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("run.csv")});
}

// One save of two files: the size of each new file and, if the save must fail, the bare name of
// the file to be blamed.
struct TPairCase {
    const char* Name;
    qsizetype SamplesBytes;
    qsizetype FiguresBytes;
    const char* FailsAt;  // null: both written
};

void PrintTo(const TPairCase& c, std::ostream* os) { *os << c.Name; }

class PairedSave : public ::testing::TestWithParam<TPairCase> {};

// On a 64 KB disk that already holds the two earlier files.
TEST_P(PairedSave, LeavesBothFilesNewOrBothAsTheyWereAndNoStrayFile) {
    // Each case mounts a disk of its own, so the space used by one case cannot affect the next.
    file_faults::TTmpfs tiny("size=64k");
    if (!tiny.Mounted()) GTEST_SKIP() << tiny.Problem();
    const QString samples = tiny.FilePath(QStringLiteral("run.csv"));
    const QString figures = tiny.FilePath(QStringLiteral("run.quality.csv"));
    ASSERT_TRUE(Put(samples, "earlier samples\r\n"));
    ASSERT_TRUE(Put(figures, "earlier figures\r\n"));
    const TPairCase& c = GetParam();
    TSaveFailure failure;
    // The order counts: the samples are the first file, the figures their companion.
    const bool saved =
        SaveFilesTogether({{samples, Bytes(c.SamplesBytes, 's')}, {figures, Bytes(c.FiguresBytes, 'f')}}, failure);
    // Checked before the outcomes part, because neither success nor failure may leave a temporary
    // file.
    EXPECT_EQ(QDir(QFileInfo(samples).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("run.csv"), QStringLiteral("run.quality.csv")}));
    if (c.FailsAt == nullptr) {
        EXPECT_TRUE(saved) << failure.Reason.toStdString();
        EXPECT_EQ(FileText(samples), QByteArray(c.SamplesBytes, 's'));
        EXPECT_EQ(FileText(figures), QByteArray(c.FiguresBytes, 'f'));
        return;
    }
    EXPECT_FALSE(saved);
    // The failure must name the file that did not fit, which for the third case is the second one
    // although the first was written without trouble.
    EXPECT_EQ(failure.Path, tiny.FilePath(QString::fromLatin1(c.FailsAt)));
    EXPECT_EQ(failure.Reason, QStringLiteral("на устройстве не осталось места"));
    EXPECT_EQ(FileText(samples), "earlier samples\r\n");
    EXPECT_EQ(FileText(figures), "earlier figures\r\n");
}

// The disk holds 65,536 bytes. Twice 20,000 is 40,000 and leaves room for the earlier files, which
// must stay until the new ones are complete. Twice 36,000 is 72,000: the samples alone fit, and
// space runs out during the figures. In the second case the samples are too large by themselves.
INSTANTIATE_TEST_SUITE_P(Faults, PairedSave,
                         ::testing::Values(TPairCase{"both_fit", 20'000, 20'000, nullptr},
                                           TPairCase{"samples_too_large", 1 << 20, 100, "run.csv"},
                                           TPairCase{"figures_do_not_fit_after_the_samples", 36'000, 36'000,
                                                     "run.quality.csv"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The last step can fail too: the first file is put in place last, after
// its companion, and its failure gives the companion its earlier contents
// back. Here the first file's name is taken by a folder while the files
// are being written, so that putting it in place fails.
TEST(PairedSave, AFailureToPutTheFirstFileInPlaceGivesTheCompanionItsEarlierContentsBack) {
    QTemporaryDir dir;
    const QString samples = dir.filePath(QStringLiteral("run.csv"));
    const QString figures = dir.filePath(QStringLiteral("run.quality.csv"));
    // Only the companion has an earlier file. The name run.csv must still be free at the start, or
    // the target would be refused before any producer runs.
    ASSERT_TRUE(Put(figures, "earlier figures\r\n"));
    TSaveFailure failure;
    const bool saved = SaveFilesTogether({{samples, Bytes(1000, 's')},
                                          {figures,
                                           [&](const TCsvChunkSink& sink) {
                                               // Runs while the figures are being produced, after
                                               // the targets were checked. The inner folder makes
                                               // run.csv a folder that is not empty, which a rename
                                               // cannot replace with a file.
                                               QDir(dir.path()).mkpath(QStringLiteral("run.csv/inside"));
                                               sink("new figures\r\n");
                                           }}},
                                         failure);
    EXPECT_FALSE(saved);
    EXPECT_EQ(failure.Path, samples);
    // Only asks for some reason, since the wording depends on which error the system reports.
    EXPECT_FALSE(failure.Reason.isEmpty());
    EXPECT_EQ(FileText(figures), "earlier figures\r\n");
    // Here run.csv is the folder made by the producer; the point is that no temporary or backup
    // file remains.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("run.csv"), QStringLiteral("run.quality.csv")}));
}

TEST(PairedSave, ACompanionThatCannotBeWrittenStopsTheSaveBeforeEitherFileIsTouched) {
    QTemporaryDir dir;
    const QString samples = dir.filePath(QStringLiteral("run.csv"));
    const QString figures = dir.filePath(QStringLiteral("run.quality.csv"));
    ASSERT_TRUE(Put(samples, "earlier samples\r\n"));
    // A folder in the companion's place makes the second target unfit while the first is fine.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("run.quality.csv")));
    // Set only if the samples' producer is called. It must stay false: both targets are checked
    // before any contents are made, so a bad second target costs no work on the first.
    bool made = false;
    TSaveFailure failure;
    EXPECT_FALSE(SaveFilesTogether({{samples,
                                     [&made](const TCsvChunkSink& sink) {
                                         made = true;
                                         sink("new\r\n");
                                     }},
                                    {figures, Bytes(10, 'f')}},
                                   failure));
    EXPECT_FALSE(made);
    EXPECT_EQ(failure.Path, figures);
    EXPECT_EQ(failure.Reason, QStringLiteral("это папка"));
    // The first file would have been writable on its own, yet it keeps its contents because its
    // companion was refused.
    EXPECT_EQ(FileText(samples), "earlier samples\r\n");
}

}  // namespace
