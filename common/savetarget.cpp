#include "savetarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#ifdef __linux__
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const char CONTEXT[] = "TSaveTarget";

QString Tr(const char* text) { return QCoreApplication::translate(CONTEXT, text); }

struct TErrorText {
    int Error;
    const char* Text;
};

// The errors a save meets, in words a student can act on; any other is
// worded by the system itself.
const TErrorText ERROR_TEXTS[] = {
    {ENOSPC, QT_TRANSLATE_NOOP("TSaveTarget", "на устройстве не осталось места")},
#ifdef EDQUOT
    {EDQUOT, QT_TRANSLATE_NOOP("TSaveTarget", "исчерпана дисковая квота")},
#endif
    {EROFS, QT_TRANSLATE_NOOP("TSaveTarget", "файловая система только для чтения")},
    {EACCES, QT_TRANSLATE_NOOP("TSaveTarget", "нет прав на запись")},
    {EPERM, QT_TRANSLATE_NOOP("TSaveTarget", "операция не разрешена")},
    {ENOENT, QT_TRANSLATE_NOOP("TSaveTarget", "нет такого файла или папки")},
    {ENOTDIR, QT_TRANSLATE_NOOP("TSaveTarget", "часть пути не является папкой")},
    {EISDIR, QT_TRANSLATE_NOOP("TSaveTarget", "это папка")},
    {EIO, QT_TRANSLATE_NOOP("TSaveTarget", "ошибка ввода-вывода на устройстве")},
    {EFBIG, QT_TRANSLATE_NOOP("TSaveTarget", "файл слишком велик для этой файловой системы")},
    {ENAMETOOLONG, QT_TRANSLATE_NOOP("TSaveTarget", "слишком длинное имя")},
};

#ifdef __linux__
// What a target that is not a regular file is.
QString KindText(mode_t mode) {
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return Tr(QT_TRANSLATE_NOOP("TSaveTarget", "это устройство, а не обычный файл"));
    if (S_ISFIFO(mode)) return Tr(QT_TRANSLATE_NOOP("TSaveTarget", "это канал (FIFO), а не обычный файл"));
    if (S_ISSOCK(mode)) return Tr(QT_TRANSLATE_NOOP("TSaveTarget", "это сокет, а не обычный файл"));
    return Tr(QT_TRANSLATE_NOOP("TSaveTarget", "это не обычный файл"));
}
#endif

QString MissingFolderText(const QString& folder) {
    return Tr(QT_TRANSLATE_NOOP("TSaveTarget", "папки %1 нет")).arg(QDir::toNativeSeparators(folder));
}

QString NotAFolderText(const QString& folder) {
    return Tr(QT_TRANSLATE_NOOP("TSaveTarget", "%1 не папка")).arg(QDir::toNativeSeparators(folder));
}

QString UnwritableFolderText(const QString& folder, const QString& reason) {
    return Tr(QT_TRANSLATE_NOOP("TSaveTarget", "в папку %1 нельзя писать: %2"))
        .arg(QDir::toNativeSeparators(folder), reason);
}

}  // namespace

QString SystemErrorText(int error, const QString& fallback) {
    if (error == 0) return fallback;
    for (const TErrorText& known : ERROR_TEXTS) {
        if (known.Error == error) return Tr(known.Text);
    }
    return QString::fromLocal8Bit(std::strerror(error));
}

QString SaveTargetProblem(const QString& path) {
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    // A name that the file system's encoding cannot hold would be written
    // under another name.
    if (QFile::decodeName(QFile::encodeName(target.absoluteFilePath())) != target.absoluteFilePath()) {
        return Tr(QT_TRANSLATE_NOOP("TSaveTarget", "имя нельзя записать в кодировке файловой системы"));
    }
#ifdef __linux__
    // The target as the save would meet it, through a symbolic link: a save
    // replaces what it finds with a file, and a device node (even a link to
    // /dev/null) must stay a device.
    struct stat info {};
    if (::stat(QFile::encodeName(target.absoluteFilePath()).constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return SystemErrorText(EISDIR);
        if (!S_ISREG(info.st_mode)) return KindText(info.st_mode);
    } else if (errno != ENOENT && errno != ENOTDIR) {
        return SystemErrorText(errno);
    }
    const QByteArray folderName = QFile::encodeName(folder);
    if (::stat(folderName.constData(), &info) != 0) {
        if (errno == ENOENT) return MissingFolderText(folder);
        if (errno == ENOTDIR) return NotAFolderText(folder);
        return SystemErrorText(errno);
    }
    if (!S_ISDIR(info.st_mode)) return NotAFolderText(folder);
    // A save makes a new file beside the target and renames it: the folder
    // itself must take writes.
    if (::access(folderName.constData(), W_OK) != 0) return UnwritableFolderText(folder, SystemErrorText(errno));
#else
    if (target.isDir()) return SystemErrorText(EISDIR);
    if (target.exists() && !target.isFile()) return Tr(QT_TRANSLATE_NOOP("TSaveTarget", "это не обычный файл"));
    const QFileInfo folderInfo(folder);
    if (!folderInfo.exists()) return MissingFolderText(folder);
    if (!folderInfo.isDir()) return NotAFolderText(folder);
    if (!folderInfo.isWritable()) return UnwritableFolderText(folder, SystemErrorText(EACCES));
#endif
    return QString();
}
