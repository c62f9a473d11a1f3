#pragma once
// The category pages of the three sections (live TV, movies, series): loading the
// section's categories, the whole-section and recently-added entries, the folded search,
// the parental lock in front of adult categories and opening the section's list screen.
// CategoryPage.qml only draws it.

#include "api/content_kind.h"
#include "api/models.h"

#include "ui/load_state.h"
#include "ui/screen_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

class XtreamApi;
Q_MOC_INCLUDE("api/xtream_api.h")

// The rows of a category page: the fixed entries (only while there is no query), then the
// loaded categories whose folded name holds the folded query, in the server's order.
// Names are folded once per load, so a key stroke over thousands of categories only
// compares ready strings.
class CategoryListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { NameRole = Qt::UserRole + 1, IdRole, LockedRole };

    using QAbstractListModel::QAbstractListModel;

    // Replaces the entries; the query stays.
    void setEntries(QList<Category> fixed, QList<Category> loaded);
    void clear();
    void setQuery(const QString &query);
    // Whether the parental lock is on: adult rows then show the lock.
    void setLockOn(bool on);

    const Category &at(int row) const;
    // The names of the rows in their order.
    QStringList names() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Entry
    {
        Category category;
        QString folded;
        bool adult = false;
    };
    void refilter();

    std::vector<Entry> fixed_;
    std::vector<Entry> loaded_;
    std::vector<const Entry *> rows_;
    QString foldedQuery_;
    bool lockOn_ = false;
};

class CategoryPageController : public ScreenController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)

    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(CategoryListModel *model READ model CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    static constexpr ScreenView view{"CategoryPage", "categories"};

    // What a section's page shows.
    struct SectionSetup
    {
        QString title;
        QList<Category> extraEntries; // after the whole-section entry
    };
    static SectionSetup setupFor(ContentKind section);
    static Category wholeSection();

    // Whether opening a category of this name asks for the PIN now.
    static bool needsPin(const QString &categoryName);

    CategoryPageController(XtreamApi *client, ContentKind section, QObject *parent = nullptr);
    ~CategoryPageController() override;

    XtreamApi *client() const;
    ContentKind section() const { return section_; }
    QString title() const { return setupFor(section_).title; }

    const QString &query() const { return query_; }
    void setQuery(const QString &query);
    bool loading() const { return state_.loading(); }
    bool loaded() const { return state_.loaded(); }
    const QString &error() const { return state_.error(); }
    CategoryListModel *model() { return &model_; }
    int count() const { return model_.rowCount(); }

    // "Tekrar dene". Once the page has closed, late answers are dropped.
    Q_INVOKABLE QCoro::QmlTask reload();
    // A row was clicked or activated. Without prompts (tests of the rules) a locked row
    // opens nothing, without a navigator no row does; once the page has closed, a PIN
    // entered late opens nothing either.
    Q_INVOKABLE QCoro::QmlTask choose(int row);

signals:
    void queryChanged();
    void stateChanged();
    void countChanged();

protected:
    // The page loads its categories.
    void onOpened(QQuickItem *view) override;

private:
    QCoro::Task<> load_();
    QCoro::Task<> choose_(int row);
    QCoro::Task<QList<Category>> fetch();
    void openCategory(const Category &category);

    const QPointer<XtreamApi> client_;
    const ContentKind section_;
    QString query_;
    LoadState state_;
    CategoryListModel model_;
};
