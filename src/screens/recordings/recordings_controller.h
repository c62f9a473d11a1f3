#pragma once
// "Kayıtlar": the recordings of the recordings folder, newest first, with channel, title,
// date, length and size; OK plays one in the player (seekable), the trailing button deletes
// one after a confirmation, or stops one still being recorded.

#include "screens/recordings/recording_library.h"
#include "ui/screen_controller.h"

#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class RecordingsController : public ScreenController
{
    Q_OBJECT
    QML_ELEMENT
    // One map per row: title, subtitle, writing.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)
    Q_PROPERTY(int count READ count NOTIFY entriesChanged)

public:
    static constexpr ScreenView view{"RecordingsScreen", "recordings"};

    explicit RecordingsController(QObject *parent = nullptr);

    const QList<RecordingInfo> &recordings() const { return rows_; }
    QVariantList entries() const;
    int count() const { return int(rows_.size()); }

    // "3 Ocak 2027 20:05 · 21:30 · 14,2 MB" for a row.
    static QString subtitleOf(const RecordingInfo &info);
    static QString sizeText(qint64 bytes);

    Q_INVOKABLE void redraw();
    Q_INVOKABLE QCoro::QmlTask play(int row);
    // Deletes after asking, or stops a recording still being made.
    Q_INVOKABLE QCoro::QmlTask remove(int row);

signals:
    void entriesChanged();
    void focusRequested(int row);

protected:
    void onOpened(QQuickItem *view) override;

private:
    QCoro::Task<> play_(int row);
    QCoro::Task<> remove_(int row);

    QList<RecordingInfo> rows_;
    bool busy_ = false;
};
