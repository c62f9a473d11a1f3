#pragma once
// A throw-away home for one test program: the per-user data, config, cache and runtime
// folders point into a temporary folder, and no Secret Service is asked, so tests never touch
// the user's own state and run the same on a desktop and on CI.

#include <QFuture>
#include <QString>
#include <QTemporaryDir>

// The permission bits of a file (rwx for owner, group, others), -1 when it is missing.
int unixMode(const QString &path);

// Blocks until a store write is on disk; rethrows its failure.
inline void finished(QFuture<void> write)
{
    write.waitForFinished();
}

class TestHome
{
public:
    TestHome();
    QString path() const { return dir_.path(); }
    QString dataFolder() const; // where the program keeps its files

private:
    QTemporaryDir dir_;
};
