#pragma once
// A process's resident memory as the kernel counts it: the peak since start or since the
// last reset (VmHWM), and the present size (VmRSS), in bytes; -1 when unreadable.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace peakmemory {

// Under AddressSanitizer freed blocks are held back for a while and every block is padded,
// so resident sizes tell nothing about what the program keeps: bounds on them are checked
// in ordinary builds only.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool bounded = false;
#else
inline constexpr bool bounded = true;
#endif

inline qint64 statusField(const char *name, qint64 pid)
{
    QFile status(pid > 0 ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(name) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

inline qint64 peak(qint64 pid = 0)
{
    return statusField("VmHWM", pid);
}

inline qint64 resident(qint64 pid = 0)
{
    return statusField("VmRSS", pid);
}

// Starts the calling process's peak over from its present size.
inline bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

} // namespace peakmemory
