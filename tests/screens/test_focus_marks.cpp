// The focus ring of cards and list rows in the real program against the demo server, walked
// by keys: it shows whole on every card the keys reach (the first row under the top bar,
// the window's edges, rows scrolled in at the top and the bottom of the grid, a narrow
// window), never over the card's texts, which read at 14 px at least.

#include "app_window.h"
#include "screens/home/home_controller.h"
#include "support/focus_ring.h"
#include "support/quick_items.h"

#include <QCoro/QCoroTask>
#include <QScopeGuard>
#include <QTest>

class TestFocusMarks : public QObject
{
    Q_OBJECT
    AppWindow w_;

    // The focused control's ancestor of that name, or null.
    QQuickItem *focused(const char *name) const
    {
        for (QQuickItem *at = w_.window()->activeFocusItem(); at; at = at->parentItem())
            if (at->objectName() == QLatin1String(name))
                return at;
        return nullptr;
    }
    int focusedCell() const
    {
        QQuickItem *card = focused("catalogueCard");
        return card ? card->parentItem()->property("index").toInt() : -1;
    }

    // The ring of the focused `name` shows whole inside `view` and the window, around the
    // given texts, which are 14 px at least (a grid card's title 12.5, set in points).
    void expectWholeRing(const char *name, const char *view, const QStringList &texts) const
    {
        QQuickItem *control = focused(name);
        QVERIFY(control);
        QQuickItem *ring = nullptr;
        QTRY_VERIFY((ring = focus_ring::of(control))); // a grid card's ring comes with its face
        QTRY_VERIFY(ring->isVisible());
        if (QLatin1String(name) == QLatin1String("catalogueCard")) {
            QTRY_VERIFY(control->property("made").toBool());
            QTRY_COMPARE(control->scale(), 1.04);
        }
        QTRY_VERIFY(!w_.item(QString::fromLatin1(view))->property("moving").toBool());
        w_.nextFrame();

        QQuickItem *list = w_.item(QString::fromLatin1(view));
        const QRectF shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()))
            & QRectF(QPointF(), w_.window()->size());
        const QRectF outer = ring->mapRectToScene(QRectF(0, 0, ring->width(), ring->height()));
        const auto where = [&] {
            return QStringLiteral("ring %1,%2 %3×%4 in %5,%6 %7×%8")
                .arg(outer.x())
                .arg(outer.y())
                .arg(outer.width())
                .arg(outer.height())
                .arg(shown.x())
                .arg(shown.y())
                .arg(shown.width())
                .arg(shown.height());
        };
        QVERIFY2(shown.contains(outer), qPrintable(where()));
        const QStringList hidden = focus_ring::hiddenSides(ring, w_.window()->grabWindow());
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(", ") + QLatin1Char(' ') + where()));

        for (const QString &text : texts) {
            QQuickItem *label = findItem(control, text, [](QQuickItem *found) { return isShownInScene(found); });
            if (!label && text == QLatin1String("cardSubtitle"))
                continue; // not every channel has a programme on now
            QVERIFY2(label, qPrintable(text));
            const QFont font = label->property("font").value<QFont>();
            const qreal size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96 / 72;
            QVERIFY2(size >= (text == QLatin1String("cardTitle") ? 12.5 : 14), qPrintable(text));
            const QRectF drawn = label->mapRectToScene(QRectF(0, 0, label->width(), label->height()));
            QVERIFY2(focus_ring::inner(ring).contains(drawn), qPrintable(text));
        }
    }

    // Walks the grid by one key `times` times, each step one cell of `step`, checking the
    // ring at each card.
    void walkGrid(int key, int times, int step, const QStringList &texts) const
    {
        for (int i = 0; i < times; ++i) {
            const int from = focusedCell();
            w_.key(key);
            QTRY_COMPARE(focusedCell(), from + step);
            expectWholeRing("catalogueCard", "catalogueGrid", texts);
            if (QTest::currentTestFailed())
                return;
        }
    }

private slots:
    void initTestCase()
    {
        w_.start(QStringLiteral(DEMO_MEDIA_DIR));
        w_.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    }

    void posterGridWide()
    {
        w_.openCategory("vodTile", QStringLiteral("Son Eklenen 30 Film"));
        QTRY_VERIFY(w_.shown("catalogueGrid"));
        w_.item("searchField")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Down);
        QTRY_COMPARE(focusedCell(), 0);
        const QStringList texts{QStringLiteral("cardTitle")};
        expectWholeRing("catalogueCard", "catalogueGrid", texts); // the first row, under the top bar
        QVERIFY(!QTest::currentTestFailed());
        QQuickItem *grid = w_.item("catalogueGrid");
        const int columns = grid->property("columns").toInt();
        const int rows = (grid->property("count").toInt() + columns - 1) / columns;
        QVERIFY(columns > 1 && rows > 3);
        walkGrid(Qt::Key_Right, columns - 1, 1, texts);   // to the right edge
        walkGrid(Qt::Key_Down, rows - 2, columns, texts); // scrolled in at the bottom
        QVERIFY(grid->property("contentY").toReal() > 0);
        walkGrid(Qt::Key_Up, rows - 2, -columns, texts); // scrolled in at the top
        QVERIFY(!QTest::currentTestFailed());
        walkGrid(Qt::Key_Left, columns - 1, -1, texts); // back to the left edge
    }

    void posterGridNarrow()
    {
        const QSize size = w_.window()->size();
        w_.window()->resize(600, 800);
        const auto restore = qScopeGuard([&] { w_.window()->resize(size); });
        QQuickItem *grid = w_.item("catalogueGrid");
        QTRY_COMPARE(grid->property("columns").toInt(), 4);
        const QStringList texts{QStringLiteral("cardTitle")};
        w_.item("searchField")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Down);
        QTRY_COMPARE(focusedCell(), 0);
        expectWholeRing("catalogueCard", "catalogueGrid", texts);
        QVERIFY(!QTest::currentTestFailed());
        walkGrid(Qt::Key_Down, 3, 4, texts);
        QVERIFY(!QTest::currentTestFailed());
        walkGrid(Qt::Key_Right, 3, 1, texts);
        QVERIFY(!QTest::currentTestFailed());
        walkGrid(Qt::Key_Up, 3, -4, texts);
    }

    void channelGrid()
    {
        w_.openCategory("liveTile", QStringLiteral("Tüm İçerik"));
        QTRY_VERIFY(w_.shown("catalogueGrid"));
        w_.item("searchField")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Down);
        QTRY_COMPARE(focusedCell(), 0);
        const QStringList texts{QStringLiteral("cardTitle"), QStringLiteral("cardSubtitle")};
        expectWholeRing("catalogueCard", "catalogueGrid", texts);
        const int columns = w_.item("catalogueGrid")->property("columns").toInt();
        walkGrid(Qt::Key_Down, 2, columns, texts);
        QVERIFY(!QTest::currentTestFailed());
        walkGrid(Qt::Key_Up, 2, -columns, texts);
    }

    void favouriteRows()
    {
        XtreamApi *client = w_.item("homeScreen")->property("controller").value<HomeController *>()->api();
        const QList<LiveStream> channels = QCoro::waitFor(client->liveStreams());
        const QList<VodStream> movies = QCoro::waitFor(client->vodStreams());
        QVERIFY(channels.size() > 1 && movies.size() > 1);
        for (const LiveStream &channel : channels.mid(0, 2))
            QVERIFY(
                QCoro::waitFor(Storage::toggleFavorite(ContentKind::Live, channel.streamId(), channel.raw.object())));
        QVERIFY(
            QCoro::waitFor(Storage::toggleFavorite(ContentKind::Vod, movies[0].streamId(), movies[0].raw.object())));

        w_.navigator().popToFirst();
        w_.waitForStack();
        w_.item("favoritesButton")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.item("favoritesScreen"));
        w_.waitForStack();
        QTRY_VERIFY(w_.shown("savedList"));
        w_.key(Qt::Key_Down); // onto the first card
        QTRY_VERIFY(focused("savedCard"));
        const QStringList texts{QStringLiteral("itemTitle"), QStringLiteral("itemSubtitle"),
                                QStringLiteral("kindLine")};
        const QString first = focused("savedCard")->property("title").toString();
        expectWholeRing("savedCard", "savedList", texts); // the first row, under the top bar
        QVERIFY(!QTest::currentTestFailed());
        w_.key(Qt::Key_Down);
        QTRY_VERIFY(focused("savedCard") && focused("savedCard")->property("title").toString() != first);
        expectWholeRing("savedCard", "savedList", texts);
        w_.snapshot(QStringLiteral("favourites-focus"));
    }

    void cleanupTestCase() { w_.stop(); }
};

QTEST_MAIN(TestFocusMarks)
#include "test_focus_marks.moc"
