#pragma once
// Where a screen's load stands: under way, done, or failed with the user's message. Each
// load is a new round, and only the latest round may write its outcome: an answer that
// comes back after a retry (or a newer list) began is dropped.

#include <QString>

class LoadState
{
public:
    // A new load: under way, no error; the rounds before it no longer count.
    int begin()
    {
        loaded_ = false;
        error_.clear();
        return ++round_;
    }
    bool isLatest(int round) const { return round == round_; }
    void succeed()
    {
        loaded_ = true;
        error_.clear();
    }
    // An error always has a text, so the screen never shows an empty one.
    void fail(const QString &error, const QString &otherwise)
    {
        loaded_ = false;
        error_ = error.isEmpty() ? otherwise : error;
    }

    bool loading() const { return !loaded_ && error_.isEmpty(); }
    bool loaded() const { return loaded_; }
    const QString &error() const { return error_; }

private:
    bool loaded_ = false;
    QString error_;
    int round_ = 0;
};
