#pragma once
// "Yayın Akışı": the channels of a category down, time across from two hours back to the
// guide's end. The keys move over programmes (Left/Right) and channels (Up/Down, keeping
// the time), a screen of channels (Page Up/Down) and, on the chips above, over days. OK
// plays a running programme's channel, a past one from the archive, and sets or removes a
// reminder for one to come. GuideScreen.qml draws it; it reads cells and labels from here.

#include "api/models.h"
#include "guide/guide_records.h"
#include "ui/load_state.h"
#include "ui/screen_controller.h"

#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QDate>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class GuideRows;
class GuideSession;
class XtreamApi;
Q_MOC_INCLUDE("api/xtream_api.h")
Q_MOC_INCLUDE("screens/guide/guide_rows.h")

class GuideController : public ScreenController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY stateChanged)
    Q_PROPERTY(GuideRows *rows READ rows CONSTANT)
    Q_PROPERTY(int row READ row NOTIFY focusChanged)
    Q_PROPERTY(bool onDays READ onDays NOTIFY focusChanged)
    Q_PROPERTY(int day READ day NOTIFY focusChanged)
    Q_PROPERTY(QStringList days READ days NOTIFY stateChanged)
    // The focused programme: title, "20:00 – 21:00", description, and whether a reminder is set.
    Q_PROPERTY(QString focusTitle READ focusTitle NOTIFY focusChanged)
    Q_PROPERTY(QString focusTime READ focusTime NOTIFY focusChanged)
    Q_PROPERTY(QString focusDescription READ focusDescription NOTIFY focusChanged)
    // Minutes shown across; the view sets it from its width.
    Q_PROPERTY(int windowMinutes READ windowMinutes WRITE setWindowMinutes NOTIFY viewChanged)
    Q_PROPERTY(int pageSize READ pageSize WRITE setPageSize NOTIFY viewChanged)
    // Where the "now" line is, in minutes from the left edge (outside 0..windowMinutes: hidden).
    Q_PROPERTY(double nowMinute READ nowMinute NOTIFY viewChanged)
    // Changes whenever the cells may have: view moved, focus moved, programmes fetched.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    static constexpr ScreenView view{"GuideScreen", "guide"};
    static constexpr qint64 slotMs = 30 * 60 * 1000;
    static constexpr qint64 backMs = 2 * 60 * 60 * 1000;
    using Clock = std::function<qint64()>; // UTC ms

    // The category's channels (all of them for the "all" category).
    GuideController(XtreamApi *client, Category category, QObject *parent = nullptr);
    // These channels, in this order.
    GuideController(XtreamApi *client, QString title, QList<LiveStream> channels, QObject *parent = nullptr);
    ~GuideController() override;

    const QString &title() const { return title_; }
    bool loading() const { return state_.loading(); }
    const QString &error() const { return state_.error(); }
    QString emptyText() const;
    GuideRows *rows() const { return rows_; }
    int row() const { return row_; }
    bool onDays() const { return onDays_; }
    int day() const;
    QStringList days() const;
    QString focusTitle() const;
    QString focusTime() const;
    QString focusDescription() const;
    int windowMinutes() const { return int(windowMs_ / 60000); }
    void setWindowMinutes(int minutes);
    int pageSize() const { return pageSize_; }
    void setPageSize(int rows);
    double nowMinute() const;
    int revision() const { return revision_; }

    // The row's cells in view: {title, start (minutes from the left edge), length (minutes),
    // focused, past, running, reminder}.
    Q_INVOKABLE QVariantList cells(int row);
    // Half-hour marks in view: {label ("20:30"), minute}.
    Q_INVOKABLE QVariantList ticks() const;
    // True when the key was used.
    Q_INVOKABLE bool key(int key);
    Q_INVOKABLE void chooseDay(int day);
    // After a failed load: the category's channels again.
    Q_INVOKABLE QCoro::QmlTask reload();
    // OK on the focused programme; completes when what it opened has closed.
    Q_INVOKABLE QCoro::QmlTask activate();

    // For tests: the focused programme (none on an empty slot) and the time the focus keeps.
    std::optional<GuideProgramme> focused();
    qint64 focusAt() const { return at_; }
    qint64 viewStart() const { return viewStart_; }
    void setClockForTesting(Clock clock) { clock_ = std::move(clock); }
    // Loads the given channels (the constructor's or the category's) into the rows.
    void showChannels(QList<LiveStream> channels);

signals:
    void stateChanged();
    void focusChanged();
    void viewChanged();
    void revisionChanged();

protected:
    void onOpened(QQuickItem *view) override;

private:
    qint64 now() const;
    qint64 guideEnd() const;
    QCoro::Task<> load_();
    QCoro::Task<> reload_();
    QCoro::Task<> activate_();
    void moveRow(int row);
    void moveAcross(int direction);
    void setAt(qint64 at);
    void follow();
    void changed();

    const QPointer<XtreamApi> client_;
    const std::optional<Category> category_;
    const QString title_;
    QList<LiveStream> given_;
    QPointer<GuideSession> session_;
    GuideRows *rows_ = nullptr;
    LoadState state_;
    Clock clock_;
    qint64 start_ = 0; // the timeline's left end
    qint64 at_ = 0;    // the time the focus keeps across channels
    qint64 viewStart_ = 0;
    qint64 windowMs_ = 3 * 60 * 60 * 1000;
    int row_ = 0;
    bool onDays_ = false;
    int pageSize_ = 8;
    int revision_ = 0;
    QTimer tick_; // the "now" line and the running programme move on
};
