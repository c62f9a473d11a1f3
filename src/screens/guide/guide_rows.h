#pragma once
// The channel rows of the guide screen (number, logo, name) and, per row, its programmes
// as far as fetched. The programmes come from the account's store on a worker thread, a
// window of rows around the one asked for at a time, so scrolling through thousands of
// channels never queries on the UI thread; rows far from the one in view are dropped.

#include "api/models.h"
#include "guide/guide_records.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>

class GuideSession;

class GuideRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { NumberRole = Qt::UserRole + 1, LogoRole, NameRole, ArchiveRole };
    static constexpr int window = 40; // rows fetched together, around the one asked for
    static constexpr int kept = 400;  // rows kept around the one asked for

    explicit GuideRows(QObject *parent = nullptr);

    void reset(QList<LiveStream> channels, GuideSession *session, qint64 from, qint64 to);
    const QList<LiveStream> &channels() const { return channels_; }
    // The row's programmes in [from, to), or none while they are still being fetched (asked
    // for then).
    const QList<GuideProgramme> *programmes(int row);
    qsizetype cachedRows() const { return cache_.size(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    // Programmes of more rows are there.
    void fetched();

private:
    void fetch(int around);

    QList<LiveStream> channels_;
    QStringList ids_; // the rows' guide ids
    GuideSession *session_ = nullptr;
    qint64 from_ = 0;
    qint64 to_ = 0;
    int round_ = 0;
    int around_ = 0; // the row last asked for
    QHash<int, QList<GuideProgramme>> cache_;
    QSet<int> asked_;
};
