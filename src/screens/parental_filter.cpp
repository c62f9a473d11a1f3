/*
 * Decides which catalogue items and saved entries the parental lock hides. current collects the
 * ids of the adult categories section by section, and of wraps them in an active filter that
 * answers from this snapshot without asking the client again. A section missing from the map has
 * unknown categories and is judged by item names; an empty set means that none of its categories
 * is adult.
 */
#include "parental_filter.h"

#include "api/xtream_api.h"
#include "core/logging.h"
#include "screens/history_kinds.h"
#include "settings/app_settings.h"
#include "lists/norm.h"

#include <array>
#include <string_view>

QCoro::Task<ParentalFilter> ParentalFilter::current(XtreamApi *client, QList<ContentKind> kinds)
{
    if (!AppSettings::instance().parentalLock())
        co_return ParentalFilter();
    QMap<ContentKind, QSet<QString>> adultIds;
    for (ContentKind kind : kinds) {
        // Without a client the map stays empty, so every section is judged by names.
        if (!client)
            break;
        try {
            QSet<QString> &ids = adultIds[kind];
            const QList<Category> categories = co_await client->categories(kind);
            for (const Category &category : categories)
                if (isAdultFoldedName(norm(category.name)))
                    ids.insert(category.id);
        } catch (...) {
            // The entry was created before the request. Left behind empty, it would say that no
            // category is adult and let everything through.
            adultIds.remove(kind);
            qCInfo(lcApp) << "the" << contentKindName(kind)
                          << "categories are unknown; the lock judges items by their names";
        }
    }
    co_return of(std::move(adultIds));
}

ParentalFilter ParentalFilter::of(QMap<ContentKind, QSet<QString>> adultIdsByKind)
{
    ParentalFilter filter;
    filter.active_ = true;
    filter.adultIds_ = std::move(adultIdsByKind);
    return filter;
}

bool ParentalFilter::hides(ContentKind kind, const QString &categoryId, const QString &name) const
{
    if (!active_)
        return false;
    const auto known = adultIds_.constFind(kind);
    if (known == adultIds_.cend())
        return looksAdult(name);
    // With a known list the item's name no longer counts: if the set holds "7", category "7 " is
    // hidden and "8" is shown, whatever the item is called.
    return known->contains(categoryId.trimmed());
}

bool ParentalFilter::hidesSaved(const QString &kind, const JsonObject &record) const
{
    if (!active_)
        return false;
    // An episode belongs where its series does.
    const bool episode = kind == QLatin1String(HistoryKind::episode);
    const JsonObject &item = episode ? json::objectOr(json::member(record, "series")) : record;
    const QString name = str(item, "name");
    const QString categoryId = str(item, "category_id");
    // One kept without its category (by an earlier version) is judged by its name.
    if (categoryId.isEmpty())
        return looksAdult(name.isEmpty() ? str(record, "title") : name);
    // A kind that yields no section, here or in the two cases below, is judged by its name.
    std::optional<ContentKind> section = parseContentKind(kind);
    if (episode)
        section = ContentKind::Series;
    else if (kind == QLatin1String(HistoryKind::catchUp)) // a past programme goes with its channel
        section = ContentKind::Live;
    return section ? hides(*section, categoryId, name) : looksAdult(name);
}

bool ParentalFilter::looksAdult(const QString &name)
{
    return isAdultFoldedName(norm(name));
}

QString ParentalFilter::categoryIdOf(const RawJson &raw)
{
    static constexpr std::array<std::string_view, 1> names{"category_id"};
    // Picks the one member out of the raw text, as `without` calls this for each record.
    MemberPicks<1> picks(names);
    rawjson::forEachMember(raw.text(), picks);
    return str(picks[0]);
}
