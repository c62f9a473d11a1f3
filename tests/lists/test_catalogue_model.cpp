// The grid model of the catalogue screens: Turkish-folded search, narrowing as the query
// grows and widening when it shrinks, the orders, favourites, and entries replaced.

#include "lists/catalogue_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// Other tests address these entries by position: "2" with rating 7.5 is row 1, "4" with 8.0 is row
// 3. Moving or adding an entry changes their expected rows. The last field is the date the newest
// order sorts by, and 0 there means undated.
std::vector<CatalogueModel::Entry> channels()
{
    return {
        {"1", "TRT Haber", "", std::nullopt, 300},
        {"2", "İSTANBUL HABER", "", 7.5, 100},
        {"3", "Show TV", "", std::nullopt, 0},
        {"4", "Haberturk", "", 8.0, 200},
        {"5", "ışık fm", "", std::nullopt, 50},
    };
}

// What a screen does, without the worker thread: arrange, then show.
void show(CatalogueModel &model, std::vector<CatalogueModel::Entry> entries, SortMode mode = SortMode::original)
{
    // The entries are moved through arrange, and setArrangement replaces whatever the model showed
    // before. The query is not passed, so one that is already set has to survive in the model.
    model.setArrangement(CatalogueModel::arrange(std::move(entries), mode));
}

void reorder(CatalogueModel &model, SortMode mode)
{
    // Works on the catalogue the model already holds, so only the order changes and nothing is
    // loaded again.
    model.setArrangement(CatalogueModel::reorder(model.catalogue(), mode));
}

// Reads the rows through data() as a view would, so the result reflects both the search and the
// order.
QStringList shownNames(const CatalogueModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.data(model.index(row), CatalogueModel::NameRole).toString();
    return names;
}

} // namespace

class TestCatalogueModel : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the slot of the same name without _data once per row added here. QFETCH finds
    // each column by its name and type, so both must match the addColumn call.
    void searchFoldsTurkishLetters_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("empty: all in the server's order")
            << "" << QStringList{"TRT Haber", "İSTANBUL HABER", "Show TV", "Haberturk", "ışık fm"};
        QTest::newRow("haber, any case") << "haber" << QStringList{"TRT Haber", "İSTANBUL HABER", "Haberturk"};
        QTest::newRow("dotted capital I") << "İstanbul" << QStringList{"İSTANBUL HABER"};
        // "ISIK" and "ışık fm" fold to "isik" and "isik fm", so the query is found although no
        // letter is the same before folding.
        QTest::newRow("dotless i meets I") << "ISIK" << QStringList{"ışık fm"};
        QTest::newRow("no hit") << "xyz" << QStringList{};
    }
    void searchFoldsTurkishLetters()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        CatalogueModel model;
        show(model, channels());
        model.setQuery(query);
        QCOMPARE(shownNames(model), shown);
    }

    // Typing narrows the previous hits; deleting letters must bring the others back. The
    // rows change in place (the grid keeps its cards), and every signal matches the rows.
    void growingAndShrinkingQuery()
    {
        CatalogueModel model;
        // The tester checks the model at every signal it sends and reports an inconsistency as a
        // test failure. It is attached before the first show, so loading the rows is checked too.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        show(model, channels());
        // "habert" leaves only Haberturk, so going back to "haber" must restore two rows. "İs" and
        // "ış" both fold to "is" and hit the same two names, while the jumps through "" bring back
        // all five.
        const QStringList steps{"h", "ha", "hab", "habe", "haber", "habert", "haber", "h", "", "İs", "ış", "ışık", "ış", "", "t", "tv"};
        QList<QStringList> seen;
        for (const QString &query : steps) {
            model.setQuery(query);
            seen << shownNames(model);
        }
        CatalogueModel fresh;
        show(fresh, channels());
        for (int i = 0; i < steps.size(); ++i) {
            fresh.setQuery(steps[i]);
            QCOMPARE(seen[i], shownNames(fresh));
        }
        QCOMPARE(seen.last(), QStringList{"Show TV"});
        // The spy has been listening since before the entries were loaded, so even the first load
        // must not reset the model.
        QCOMPARE(reset.size(), 0);
    }

    void ordersCombineWithTheSearch_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("A to Z") << int(SortMode::az) << "haber"
                                << QStringList{"Haberturk", "İSTANBUL HABER", "TRT Haber"};
        // Folded names are compared: "istanbul haber" comes before "isik fm" here because t is
        // greater than i after the shared "is".
        QTest::newRow("Z to A") << int(SortMode::za) << ""
                                << QStringList{"TRT Haber", "Show TV", "İSTANBUL HABER", "ışık fm", "Haberturk"};
        // The dates run 300, 200, 100, 50, and the entry with date 0 closes the list.
        QTest::newRow("newest, none dated last") << int(SortMode::newest) << ""
                                << QStringList{"TRT Haber", "Haberturk", "İSTANBUL HABER", "ışık fm", "Show TV"};
    }
    void ordersCombineWithTheSearch()
    {
        QFETCH(int, mode);
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        CatalogueModel model;
        show(model, channels());
        model.setQuery(query);
        // The query is set before the order changes, so the new arrangement has to filter again
        // with the query the model kept.
        reorder(model, SortMode(mode));
        QCOMPARE(shownNames(model), shown);
        // The row maps back to the loaded entry it shows.
        QCOMPARE(channels()[size_t(model.sourceRow(0))].name(), shown.first());
        // Back to the server's order, the search stays.
        reorder(model, SortMode::original);
        // Only the number of hits is compared, because the server's order may differ from the
        // order expected above.
        QCOMPARE(shownNames(model).size(), shown.size());
    }

    void favouritesAndRatings()
    {
        CatalogueModel model;
        show(model, channels());
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Favourites are given by id, not by row: id "2" sits in row 1. One new favourite must be
        // announced with a single dataChanged.
        model.setFavoriteIds({"2"});
        QCOMPARE(changed.size(), 1);
        QVERIFY(model.data(model.index(1), CatalogueModel::FavoriteRole).toBool());
        QVERIFY(!model.data(model.index(0), CatalogueModel::FavoriteRole).toBool());
        QVERIFY(!model.data(model.index(0), CatalogueModel::RatingRole).isValid()); // no badge
        QCOMPARE(model.data(model.index(3), CatalogueModel::RatingRole).toDouble(), 8.0);
        // Five entries fill rows 0 to 4, so row 5 is the first without a source and gives -1.
        QCOMPARE(model.sourceRow(5), -1);
        QVERIFY(!model.data(model.index(9), CatalogueModel::NameRole).isValid());
    }

    void newEntriesKeepQueryAndOrder()
    {
        CatalogueModel model;
        show(model, channels());
        model.setQuery("haber");
        reorder(model, SortMode::az);
        // The second load happens while "haber" is still set, so Spor must stay hidden although
        // the entries are new. The mode is passed again because arrange needs it for every new
        // list.
        show(model, {{"9", "Zeta Haber", "", std::nullopt, 0}, {"8", "Alfa Haber", "", std::nullopt, 0},
                     {"7", "Spor", "", std::nullopt, 0}},
             SortMode::az);
        QCOMPARE(shownNames(model), (QStringList{"Alfa Haber", "Zeta Haber"}));
        // Clearing must leave no rows even while a query is set.
        model.clear();
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCatalogueModel)
#include "test_catalogue_model.moc"
