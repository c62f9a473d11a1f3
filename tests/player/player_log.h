#pragma once
// Test helper: the lines logged in the player's category (mpv's own error lines among
// them) while one PlayerLog lives.

#include <QLoggingCategory>
#include <QStringList>
#include <QtGlobal>

class PlayerLog
{
public:
    PlayerLog()
    {
        lines().clear();
        previous() = qInstallMessageHandler(&PlayerLog::record);
    }
    ~PlayerLog() { qInstallMessageHandler(previous()); }
    PlayerLog(const PlayerLog &) = delete;
    PlayerLog &operator=(const PlayerLog &) = delete;
    static QStringList &lines()
    {
        static QStringList list;
        return list;
    }

private:
    static QtMessageHandler &previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (qstrcmp(context.category, "zarvio.player") == 0)
            lines() << text;
        previous()(type, context, text);
    }
};
