#include "savefiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>

#include "savetarget.h"

namespace {

// An earlier file kept aside while the others of its save are put in place.
struct TKeptFile {
    QString Path;
    // Empty: there was no earlier file, and a failure removes the new one.
    QString Copy;
};

// A free name for the copy of an earlier file, beside it.
QString CopyName(const QString& path) {
    for (int n = 0;; ++n) {
        const QString name = path + QStringLiteral(".~%1").arg(n);
        if (!QFileInfo::exists(name)) return name;
    }
}

// Puts the earlier files back; what cannot be put back is left as the copy
// beside its file.
void PutBack(const std::vector<TKeptFile>& kept) {
    for (const TKeptFile& file : kept) {
        std::error_code error;
        if (file.Copy.isEmpty()) {
            QFile::remove(file.Path);
        } else {
            std::filesystem::rename(QFileInfo(file.Copy).filesystemAbsoluteFilePath(),
                                    QFileInfo(file.Path).filesystemAbsoluteFilePath(), error);
        }
    }
}

void DropCopies(const std::vector<TKeptFile>& kept) {
    for (const TKeptFile& file : kept) {
        if (!file.Copy.isEmpty()) QFile::remove(file.Copy);
    }
}

}  // namespace

bool SaveFilesTogether(const std::vector<TFileToSave>& files, TSaveFailure& failure) {
    const auto fail = [&failure](const QString& path, const QString& reason) {
        failure = {path, reason};
        return false;
    };
    for (const TFileToSave& file : files) {
        if (const QString problem = SaveTargetProblem(file.Path); !problem.isEmpty()) return fail(file.Path, problem);
    }

    // The temporaries go with their objects unless committed.
    std::vector<std::unique_ptr<QSaveFile>> staged;
    for (const TFileToSave& file : files) {
        auto out = std::make_unique<QSaveFile>(file.Path);
        // Unbuffered: each piece goes to the system at once, and a failed
        // write leaves the system's own error number behind.
        errno = 0;
        if (!out->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            return fail(file.Path, SystemErrorText(errno, out->errorString()));
        }
        int writeError = 0;
        bool written = true;
        file.Produce([&](const QByteArray& chunk) {
            if (!written) return;
            errno = 0;
            if (out->write(chunk) != chunk.size()) {
                written = false;
                writeError = errno;
            }
        });
        if (!written) return fail(file.Path, SystemErrorText(writeError, out->errorString()));
        staged.push_back(std::move(out));
    }

    // The companions go in place first, each with a copy of its earlier
    // file; the first file goes last, when nothing else can fail.
    std::vector<TKeptFile> kept;
    for (std::size_t i = files.size(); i-- > 1;) {
        TKeptFile file{files[i].Path, QString()};
        if (QFileInfo::exists(file.Path)) {
            file.Copy = CopyName(file.Path);
            QFile original(file.Path);
            errno = 0;
            if (!original.copy(file.Copy)) {
                const int copyError = errno;
                QFile::remove(file.Copy);
                DropCopies(kept);
                return fail(file.Path, SystemErrorText(copyError, original.errorString()));
            }
        }
        kept.push_back(file);
    }
    for (std::size_t done = 0; done < staged.size(); ++done) {
        const std::size_t i = staged.size() - 1 - done;
        errno = 0;
        if (!staged[i]->commit()) {
            const int commitError = errno;
            const auto firstNotDone = kept.begin() + static_cast<std::ptrdiff_t>(done);
            PutBack({kept.begin(), firstNotDone});
            DropCopies({firstNotDone, kept.end()});
            return fail(files[i].Path, SystemErrorText(commitError, staged[i]->errorString()));
        }
    }
    DropCopies(kept);
    return true;
}
