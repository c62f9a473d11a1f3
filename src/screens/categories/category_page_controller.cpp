/*
 * Shows a section's categories as a searchable list and opens the chosen one in the section's list
 * screen. load_ fetches the categories, puts the fixed entries in front and gives both to the
 * model, which folds the names once and keeps its visible rows as pointers into its own entries. A
 * search rebuilds just those pointers. choose_ takes a row through the PIN prompt when the
 * parental lock guards its name, then openCategory picks the screen for the section. Work resumed
 * after a wait first checks that the page is still shown.
 */
#include "category_page_controller.h"

#include "api/xtream_api.h"
#include "api/xtream_exception.h"
#include "settings/app_settings.h"
#include "lists/norm.h"
#include "screens/live/live_controller.h"
#include "screens/series/series_controller.h"
#include "screens/vod/vod_controller.h"

#include <exception>

// --- rows

void CategoryListModel::setEntries(QList<Category> fixed, QList<Category> loaded)
{
    // The adult flag is worked out before the folded text is moved into the entry; afterwards the
    // local string could no longer be tested.
    const auto entries = [](QList<Category> categories) {
        std::vector<Entry> out;
        out.reserve(size_t(categories.size()));
        for (Category &category : categories) {
            QString folded = norm(category.name);
            const bool adult = isAdultFoldedName(folded);
            out.push_back({std::move(category), std::move(folded), adult});
        }
        return out;
    };
    // Replacing the vectors leaves the pointers in rows_ dangling until refilter() has rebuilt
    // them, so all of it happens inside one model reset, before views read rows again.
    beginResetModel();
    fixed_ = entries(std::move(fixed));
    loaded_ = entries(std::move(loaded));
    refilter();
    endResetModel();
}

void CategoryListModel::clear()
{
    beginResetModel();
    // The folded query is kept, so a search typed earlier still applies to the entries set next.
    fixed_.clear();
    loaded_.clear();
    rows_.clear();
    endResetModel();
}

void CategoryListModel::setQuery(const QString &query)
{
    QString folded = norm(query);
    if (folded == foldedQuery_)
        return; // e.g. a lone combining dot added to the query: nothing changes
    beginResetModel();
    foldedQuery_ = std::move(folded);
    refilter();
    endResetModel();
}

void CategoryListModel::setLockOn(bool on)
{
    if (on == lockOn_)
        return;
    // The rows stay the same and only their lock role changes, so no reset is needed. An empty
    // list has no last row to name in the signal.
    lockOn_ = on;
    if (!rows_.empty())
        emit dataChanged(index(0), index(int(rows_.size()) - 1), {LockedRole});
}

void CategoryListModel::refilter()
{
    // Callers wrap this in a model reset. With 2 fixed and 40 loaded entries an empty query gives
    // 42 rows; a query found in 3 loaded names gives 3, since the fixed entries are not searched.
    // The pointers hold as long as neither vector is changed.
    rows_.clear();
    if (foldedQuery_.isEmpty()) {
        rows_.reserve(fixed_.size() + loaded_.size());
        for (const Entry &entry : fixed_)
            rows_.push_back(&entry);
        for (const Entry &entry : loaded_)
            rows_.push_back(&entry);
        return;
    }
    for (const Entry &entry : loaded_)
        if (normContains(entry.folded, foldedQuery_))
            rows_.push_back(&entry);
}

const Category &CategoryListModel::at(int row) const
{
    // Throws std::out_of_range for a row outside the list; a negative row turns into a huge index
    // and throws as well. The reference is good until the entries are replaced or cleared.
    return rows_.at(size_t(row))->category;
}

QStringList CategoryListModel::names() const
{
    QStringList names;
    names.reserve(qsizetype(rows_.size()));
    for (const Entry *entry : rows_)
        names.append(entry->category.name);
    return names;
}

int CategoryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant CategoryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const Entry &entry = *rows_[size_t(index.row())];
    switch (role) {
    case NameRole:
    case Qt::DisplayRole:
        return entry.category.name;
    case IdRole:
        return entry.category.id;
    case LockedRole:
        // Combined on reading, so switching the lock needs no new pass over the names.
        return lockOn_ && entry.adult;
    default:
        return {};
    }
}

QHash<int, QByteArray> CategoryListModel::roleNames() const
{
    return {{NameRole, "name"}, {IdRole, "categoryId"}, {LockedRole, "locked"}};
}

// --- the page

namespace {

// The saved favourites of the section, listed by its list screen like a category.
Category favorites()
{
    return Category{Category::favoritesId, QStringLiteral("Favoriler")};
}

} // namespace

CategoryPageController::SectionSetup CategoryPageController::setupFor(ContentKind section)
{
    switch (section) {
    case ContentKind::Vod:
        return {QStringLiteral("Film Kategorileri"),
                {favorites(), Category{Category::recentId, QStringLiteral("Son Eklenen 30 Film")}}};
    case ContentKind::Series:
        return {QStringLiteral("Dizi Kategorileri"),
                {favorites(), Category{Category::recentId, QStringLiteral("Son Eklenen 30 Dizi")}}};
    case ContentKind::Live:
        // Live leaves the switch so that the return below serves it and the function has a result
        // on every path.
        break;
    }
    return {QStringLiteral("Canlı TV Kategorileri"), {favorites()}};
}

Category CategoryPageController::wholeSection()
{
    return {Category::allId, QStringLiteral("Tüm İçerik")};
}

bool CategoryPageController::needsPin(const QString &categoryName)
{
    // The same name test as the rows' adult flag, so lock icon and PIN prompt agree. The setting
    // is read at the time of the call, not remembered from when the page opened.
    return AppSettings::instance().parentalLock() && isAdultFoldedName(norm(categoryName));
}

CategoryPageController::CategoryPageController(XtreamApi *client, ContentKind section, QObject *parent)
    : ScreenController(parent)
    , client_(client)
    , section_(section)
{
    setObjectName(QStringLiteral("categoryController"));
    // The signal below reports later changes only, so the present setting is taken over here.
    model_.setLockOn(AppSettings::instance().parentalLock());
    // The lock icons follow the settings while the page is open.
    connect(&AppSettings::instance(), &AppSettings::changed, this,
            [this] { model_.setLockOn(AppSettings::instance().parentalLock()); });
}

CategoryPageController::~CategoryPageController() = default;

XtreamApi *CategoryPageController::client() const
{
    return client_;
}

void CategoryPageController::setQuery(const QString &query)
{
    if (query == query_)
        return;
    query_ = query;
    // A new query can show other rows in the same number, say 3 before and 3 after; the model's
    // reset tells the view about those, and countChanged stays quiet.
    const int before = count();
    model_.setQuery(query);
    emit queryChanged();
    if (count() != before)
        emit countChanged();
}

void CategoryPageController::onOpened(QQuickItem *)
{
    load_();
}

QCoro::QmlTask CategoryPageController::reload()
{
    return load_();
}

QCoro::QmlTask CategoryPageController::choose(int row)
{
    return choose_(row);
}

QCoro::Task<QList<Category>> CategoryPageController::fetch()
{
    // This function is not a coroutine: the exception leaves at the call itself, which load_ makes
    // inside its try block, so a client already destroyed ends as an ordinary load error.
    XtreamApi *api = client_.data();
    if (!api)
        throw XtreamException(QStringLiteral("Oturum kapalı."));
    return api->categories(section_);
}

QCoro::Task<> CategoryPageController::load_()
{
    // A retry during a load changes neither loading nor loaded, so stateChanged is sent only when
    // no load was running. The old rows go at once, and countChanged follows only if there were
    // some.
    const bool wasLoading = state_.loading();
    const int round = state_.begin();
    const int before = count();
    model_.clear();
    if (!wasLoading)
        emit stateChanged();
    if (before != 0)
        emit countChanged();

    const StillShown shown(this);
    QList<Category> categories;
    // Kept apart from the text: an error without text is still an error.
    std::exception_ptr failure;
    try {
        categories = co_await fetch();
    } catch (...) {
        failure = std::current_exception();
    }
    // A later load (retry) has taken over, or the page is gone.
    if (!shown || !state_.isLatest(round))
        co_return;
    if (failure) {
        state_.fail(failureMessage(failure), QStringLiteral("Bilinmeyen hata"));
        emit stateChanged();
        co_return;
    }
    // Whole section first, then the section's extras: movies start with "Tüm İçerik", "Favoriler"
    // and "Son Eklenen 30 Film". They are added even if the server sends no categories, so a
    // loaded page without a query has rows.
    QList<Category> fixed{wholeSection()};
    fixed.append(setupFor(section_).extraEntries);
    model_.setEntries(std::move(fixed), std::move(categories));
    state_.succeed();
    emit stateChanged();
    emit countChanged();
}

QCoro::Task<> CategoryPageController::choose_(int row)
{
    // The row counts within the filtered list, so it is checked against the rows shown now.
    if (!isShown() || row < 0 || row >= count())
        co_return;
    // A copy: the rows may be rebuilt while the PIN prompt is open.
    const Category category = model_.at(row);
    if (needsPin(category.name)) {
        if (!prompts())
            co_return;
        // Made before the wait, so that it can tell afterwards whether the page closed while the
        // prompt was open.
        const StillShown shown(this);
        const bool right = co_await prompts()->askPin();
        if (!right || !shown)
            co_return;
    }
    openCategory(category);
}

void CategoryPageController::openCategory(const Category &category)
{
    Navigator *navigator = this->navigator();
    if (!navigator)
        return;
    // Movies and series return from their cases; live TV goes on to the call after the switch.
    switch (section_) {
    case ContentKind::Vod:
        navigator->open<VodController>(client_.data(), category);
        return;
    case ContentKind::Series:
        navigator->open<SeriesController>(client_.data(), category);
        return;
    case ContentKind::Live:
        break;
    }
    navigator->open<LiveController>(client_.data(), category);
}
