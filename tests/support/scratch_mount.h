#pragma once
// A small tmpfs mounted for one test, to make a disk full or read-only for real. Needs
// root; without it (or without `mount`) the test skips with that reason.

#include <QDir>
#include <QProcess>
#include <QString>
#include <QTest>

#include <unistd.h>

class ScratchMount
{
public:
    // `options` as for mount -o, e.g. "size=64k".
    ScratchMount(const QString &folder, const QString &options)
        : folder_(folder)
    {
        if (::geteuid() != 0) {
            why_ = QStringLiteral("needs root to mount a small tmpfs");
            return;
        }
        QDir().mkpath(folder_);
        mounted_ = run({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), options,
                        QStringLiteral("tmpfs"), folder_});
        if (!mounted_)
            why_ = QStringLiteral("mount -t tmpfs failed here");
    }
    ~ScratchMount()
    {
        if (mounted_)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), folder_});
    }
    ScratchMount(const ScratchMount &) = delete;
    ScratchMount &operator=(const ScratchMount &) = delete;

    bool ready() const { return mounted_; }
    const QString &whyNot() const { return why_; }
    bool remountReadOnly() { return run({QStringLiteral("-o"), QStringLiteral("remount,ro"), folder_}); }

    // Fills what is left of the disk.
    void fill() const
    {
        QFile filler(folder_ + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        // A few bytes may still fit in the last block: take them too.
        while (filler.write("x", 1) == 1) {
        }
    }

private:
    static bool run(const QStringList &arguments)
    {
        return QProcess::execute(QStringLiteral("mount"), arguments) == 0;
    }

    QString folder_;
    QString why_;
    bool mounted_ = false;
};

#define SKIP_UNLESS_MOUNTED(mount)                                                                 \
    do {                                                                                           \
        if (!(mount).ready())                                                                      \
            QSKIP(qPrintable((mount).whyNot()));                                                   \
    } while (false)
