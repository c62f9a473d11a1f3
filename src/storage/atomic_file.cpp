/*
 * Replaces, cleans up after and reads small files, through system calls on Unix and through Qt
 * elsewhere. A write goes to a temporary neighbour, is flushed and is then renamed over the
 * target; the clean-up finds such neighbours by name, so its pattern and the suffix used by the
 * write have to agree. Reading sorts what it meets into FileRead outcomes and fills the fault for
 * Failed alone. The fault pointer must not be null.
 */
#include "atomic_file.h"

#include "core/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// The phrase is set inside longer sentences by the callers. An unlisted code keeps its number:
// ENOENT, 2 on Linux, gives "dosya hatası (kod 2)".
QString reasonFor(int error)
{
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("disk dolu");
    case EACCES:
    case EPERM:
        return QStringLiteral("erişim izni yok");
    case EROFS:
        return QStringLiteral("disk salt okunur");
    case EIO:
        return QStringLiteral("disk okunamıyor ya da yazılamıyor");
    default:
        return QStringLiteral("dosya hatası (kod %1)").arg(error);
    }
}

// Always returns false, so a bool function can fill the fault and leave in one statement;
// readRegularFile ignores the result and returns its own outcome.
bool fail(FileFault *fault, const char *step, int error)
{
    fault->reason = reasonFor(error);
    fault->detail = QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(error)));
    return false;
}
#endif

} // namespace

bool writeFileAtomically(const QString &path, const QByteArray &content, FileFault *fault)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        fault->reason = QStringLiteral("klasör oluşturulamadı");
        fault->detail = QStringLiteral("cannot create the folder");
        return false;
    }
#ifdef Q_OS_UNIX
    // The temporary sits in the target's folder because a rename cannot cross file systems.
    // mkstemp overwrites the six X in this buffer, which from then on holds the real name for
    // unlink and rename.
    QByteArray temporary = QFile::encodeName(info.absoluteFilePath()) + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temporary.data()); // mode 0600
    if (fd < 0)
        return fail(fault, "create", errno);
    const auto abandon = [&](const char *step, int error) {
        ::unlink(temporary.constData());
        return fail(fault, step, error);
    };
    // Each write is checked: a full disk shows here as a short or failed write, or only
    // at the flush below, never as a silently empty file.
    const char *data = content.constData();
    // One write may take fewer bytes than asked: of 10 bytes 6 may go first, then data moves on by
    // 6 and left is 4. Empty content skips the loop and gives a file of zero bytes.
    qsizetype left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            // Saved first, as close may set errno itself.
            const int error = errno;
            ::close(fd);
            return abandon("write", error);
        }
        data += written;
        left -= written;
    }
    // The flush has to come before the rename; otherwise a power cut could leave the target's name
    // on content that never reached the disk.
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return abandon("flush", error);
    }
    if (::close(fd) != 0)
        return abandon("close", errno);
    if (::rename(temporary.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0)
        return abandon("rename", errno);
    // The rename itself is only durable once the folder is on disk too.
    const int folder = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
#else
    // QSaveFile also writes to a temporary file and replaces the target at commit; a failure
    // earlier in the chain stops before that, so the old content stays.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush()
        || !file.commit()) {
        fault->reason = QStringLiteral("dosya yazılamadı");
        fault->detail = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
#endif
}

void removeLeftoverTemporaries(const QString &path)
{
    const QFileInfo info(path);
    // mkstemp's six letters and digits, exactly: any other file beside the store is not ours.
    const QRegularExpression leftover(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(info.fileName()) + QLatin1String("\\.tmp-[A-Za-z0-9]{6}")));
    QDir folder(info.absolutePath());
    // Hidden files are listed because a target whose name starts with a dot has temporaries that
    // do too.
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (!leftover.match(entry.fileName()).hasMatch())
            continue;
        if (folder.remove(entry.fileName()))
            qCInfo(lcStorage).noquote() << "removed" << entry.fileName() << "left by a run that ended while writing";
        else
            qCWarning(lcStorage).noquote() << "cannot remove" << entry.fileName() << "left by an earlier run";
    }
}

FileRead readRegularFile(const QString &path, qint64 maxBytes, QByteArray *content, FileFault *fault)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one; the second test keeps such a link
    // from passing as a missing file.
    if (!info.exists() && !info.isSymLink())
        return FileRead::Missing;
#ifdef Q_OS_UNIX
    // Opened without blocking, so a pipe or a device cannot hold the start; checked on the
    // open descriptor, so what is read is what was checked.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) // a dangling link
            return FileRead::NotAFile;
        fail(fault, "open", error);
        return FileRead::Failed;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        fail(fault, "stat", error);
        return FileRead::Failed;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return FileRead::NotAFile;
    }
    // Checked before the buffer is sized, so the cap also bounds the allocation. A file of exactly
    // maxBytes is accepted.
    if (status.st_size > maxBytes) {
        ::close(fd);
        return FileRead::TooLarge;
    }
    // A local buffer: a read that fails partway leaves the caller's content as it was. Bytes added
    // to the file after fstat are not read.
    QByteArray bytes;
    bytes.resize(qsizetype(status.st_size));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            fail(fault, "read", error);
            return FileRead::Failed;
        }
        if (got == 0)
            break; // shrank meanwhile
        done += got;
    }
    ::close(fd);
    bytes.resize(done);
    *content = std::move(bytes);
    return FileRead::Read;
#else
    if (!info.isFile())
        return FileRead::NotAFile;
    if (info.size() > maxBytes)
        return FileRead::TooLarge;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fault->reason = QStringLiteral("dosya okunamadı");
        fault->detail = file.errorString();
        return FileRead::Failed;
    }
    *content = file.read(maxBytes);
    if (file.error() != QFileDevice::NoError) {
        fault->reason = QStringLiteral("dosya okunamadı");
        fault->detail = file.errorString();
        return FileRead::Failed;
    }
    return FileRead::Read;
#endif
}
