#pragma once
// What the parental lock hides from the lists that mix categories ("Tüm İçerik", "Son
// Eklenen", the favourites, the history and every search within them): the items of an
// adult category. A category is adult by its name; the names come from the section's
// category list, which the client keeps from the category page. When a section's list
// cannot be read, an item whose own name looks adult is hidden instead.

#include "api/content_kind.h"
#include "core/json.h"
#include "core/raw_json.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>

class XtreamApi;

class ParentalFilter
{
public:
    // Hides nothing.
    ParentalFilter() = default;

    // Every section of the catalogue.
    static inline const QList<ContentKind> sections{contentKinds.cbegin(), contentKinds.cend()};

    // What the lock hides now from the given sections: nothing while it is off.
    static QCoro::Task<ParentalFilter> current(XtreamApi *client, QList<ContentKind> kinds);
    // Adult categories of the sections, as known: for tests and for `current`.
    static ParentalFilter of(QMap<ContentKind, QSet<QString>> adultIdsByKind);

    bool active() const { return active_; }
    // An item of `kind` in the category `categoryId`, named `name`.
    bool hides(ContentKind kind, const QString &categoryId, const QString &name) const;
    // A stored favourite or history entry, by the kind it is stored under (a section's
    // name or a kind only the history keeps).
    bool hidesSaved(const QString &kind, const JsonObject &record) const;

    // The records it does not hide, in their order. A worker reads each record's category:
    // a whole section holds hundreds of thousands.
    template<class Record>
    QCoro::Task<QList<Record>> without(QList<Record> records, ContentKind kind) const
    {
        if (!active_)
            co_return records;
        const ParentalFilter filter = *this;
        QFuture<QList<Record>> kept = QtConcurrent::run([filter, kind, records = std::move(records)]() mutable {
            records.removeIf(
                [&](const Record &record) { return filter.hides(kind, categoryIdOf(record.raw), record.name()); });
            return records;
        });
        co_return co_await kept;
    }

    static QString categoryIdOf(const RawJson &raw);

private:
    static bool looksAdult(const QString &name);

    bool active_ = false;
    // By section; a section that is missing had its categories unknown.
    QMap<ContentKind, QSet<QString>> adultIds_;
};
