/*
 * Holds the panel's rows as plain maps, built anew from the player's state rather than edited in
 * place. One list is open at a time, named by list_; rebuild_() fills rows_ for it, and show_()
 * switches lists and places the cursor. Keys come in through key(), which moves the cursor, hands
 * OK to choose() and Back to back_(). A choice acts on the player and then returns to the first
 * list, closes the panel or leaves it open, in which case the signals connected in the constructor
 * refresh the rows.
 */
#include "screens/player/player_options.h"

#include "screens/player/player_controller.h"
#include "screens/recordings/recorder.h"

namespace {

QVariantMap row(const QString &id, const QString &label, const QString &value = {}, bool selected = false)
{
    return {{"id", id}, {"label", label}, {"value", value}, {"selected", selected}};
}

QString selectedLabel(const QVariantList &tracks)
{
    // With no track marked as selected the label is empty, and the row on the first list shows no
    // value.
    for (const QVariant &track : tracks)
        if (track.toMap().value("selected").toBool())
            return track.toMap().value("label").toString();
    return {};
}

// The order here is the order of the rows. Each row's id is the number of its enum value, not its
// place in this array.
constexpr PlayerController::Fit fits[] = {PlayerController::Fit::Original, PlayerController::Fit::Fill,
                                          PlayerController::Fit::Stretch};

} // namespace

PlayerOptions::PlayerOptions(PlayerController *screen)
    : QObject(screen)
    , screen_(screen)
{
    // The favourite's row names what choosing it would do, which changes once it is done.
    connect(screen, &PlayerController::favoriteChanged, this, [this] {
        // A hidden panel or an open list of choices can skip this, because show_() rebuilds the
        // first list whenever it is entered.
        if (shown_ && list_ == List::Main)
            rebuild_();
    });
    connect(screen, &PlayerController::indexChanged, this, [this] {
        // Another item can have other tracks and other rows, so whichever list is open is rebuilt.
        // The cursor keeps its row number unless the new list is too short for it.
        if (shown_)
            rebuild_();
    });
    connect(screen, &PlayerController::recordingChanged, this, [this] {
        if (shown_ && list_ == List::Main)
            rebuild_();
    });
}

QStringList PlayerOptions::mainRows(bool live, int count, bool canBeFavourite)
{
    // A live item that can be a favourite, in a list of 5, gives audio, sub, fit, record,
    // favourite, channels; with a count of 1 the last one is left out.
    QStringList ids{QStringLiteral("audio"), QStringLiteral("sub"), QStringLiteral("fit")};
    if (live)
        ids << QStringLiteral("record");
    if (canBeFavourite)
        ids << QStringLiteral("favourite");
    if (live && count > 1)
        ids << QStringLiteral("channels");
    return ids;
}

QString PlayerOptions::heading() const
{
    switch (list_) {
    case List::Audio:
        return QStringLiteral("Ses");
    case List::Sub:
        return QStringLiteral("Altyazı");
    case List::Fit:
        return QStringLiteral("Görüntü");
    case List::Main:
        break;
    }
    return QStringLiteral("Seçenekler");
}

void PlayerOptions::open()
{
    // Opening a panel that already shows goes back to the first list without a second
    // shownChanged().
    if (!shown_) {
        shown_ = true;
        emit shownChanged();
    }
    show_(List::Main, {});
}

void PlayerOptions::close()
{
    if (!shown_)
        return;
    shown_ = false;
    emit shownChanged();
}

void PlayerOptions::show_(List list, const QString &currentId)
{
    // Set before the rebuild, since rebuild_() picks its rows by it and heading() is read again on
    // rowsChanged().
    list_ = list;
    rebuild_();
    // An empty currentId looks for the row marked as selected, otherwise the row with that id is
    // wanted; with no match the cursor goes to the first row. Rows of the first list are never
    // marked, so open() starts at 0, while returning from the picture fit finds "fit" at 2.
    int at = 0;
    for (int i = 0; i < rows_.size(); ++i) {
        const QVariantMap map = rows_[i].toMap();
        if (currentId.isEmpty() ? map.value("selected").toBool() : map.value("id").toString() == currentId) {
            at = i;
            break;
        }
    }
    setCurrent_(at);
}

void PlayerOptions::rebuild_()
{
    // One snapshot serves the whole build, so the sound and subtitle rows describe the same
    // moment.
    const QVariantMap tracks = screen_->trackSnapshot();
    QVariantList rows;
    switch (list_) {
    case List::Main:
        // An item with an empty kind gets no favourite row. An id added to mainRows() needs its
        // own branch below, or it is labelled as the channel list.
        for (const QString &id : mainRows(screen_->live(), screen_->count(), !screen_->kind().isEmpty())) {
            if (id == QLatin1String("audio"))
                rows << row(id, QStringLiteral("Ses"), selectedLabel(tracks.value("audio").toList()));
            else if (id == QLatin1String("sub"))
                rows << row(id, QStringLiteral("Altyazı"), selectedLabel(tracks.value("sub").toList()));
            else if (id == QLatin1String("fit"))
                rows << row(id, QStringLiteral("Görüntü"), PlayerController::fitLabel(screen_->fit()));
            else if (id == QLatin1String("record"))
                rows << row(id,
                            screen_->recorder()->active() ? QStringLiteral("Kaydı durdur") : QStringLiteral("Kaydet"));
            else if (id == QLatin1String("favourite"))
                rows << row(id,
                            screen_->favorite() ? QStringLiteral("Favorilerden çıkar")
                                                : QStringLiteral("Favorilere ekle"));
            else
                rows << row(id, QStringLiteral("Kanal listesi"));
        }
        break;
    case List::Audio:
    case List::Sub:
        for (const QVariant &track : tracks.value(list_ == List::Audio ? "audio" : "sub").toList()) {
            const QVariantMap map = track.toMap();
            rows << row(map.value("id").toString(), map.value("label").toString(), {}, map.value("selected").toBool());
        }
        break;
    case List::Fit:
        for (const PlayerController::Fit fit : fits)
            rows << row(QString::number(int(fit)), PlayerController::fitLabel(fit), {}, fit == screen_->fit());
        break;
    }
    rows_ = rows;
    emit rowsChanged();
    // A shorter list can leave the cursor past its end: at 5 with 3 rows left it moves to 2. An
    // empty list gives 0, which choose() then turns down by its range check.
    if (current_ >= rows_.size())
        setCurrent_(std::max(0, int(rows_.size()) - 1));
}

void PlayerOptions::setCurrent_(int row)
{
    if (row == current_)
        return;
    current_ = row;
    emit currentChanged();
}

bool PlayerOptions::key(int key)
{
    // A hidden panel uses no key, so the caller can go on to its own handling.
    if (!shown_)
        return false;
    if (PlayerControls::isOk(key)) {
        choose(current_);
        return true;
    }
    if (PlayerControls::isBack(key)) {
        back_();
        return true;
    }
    switch (key) {
    case Qt::Key_Up:
        setCurrent_(std::max(0, current_ - 1));
        return true;
    case Qt::Key_Down:
        setCurrent_(std::min(int(rows_.size()) - 1, current_ + 1));
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true; // nothing beside the rows; the picture must not seek under the panel
    // These close the panel from whichever list is open, while Back in a list of choices goes up
    // one level first.
    case Qt::Key_Menu:
    case Qt::Key_O:
        close();
        return true;
    default:
        return false;
    }
}

void PlayerOptions::back_()
{
    if (list_ == List::Main) {
        close();
        return;
    }
    // The id of the row that opened this list, so the cursor lands on it again.
    const QString from = list_ == List::Audio ? QStringLiteral("audio")
        : list_ == List::Sub                  ? QStringLiteral("sub")
                                              : QStringLiteral("fit");
    show_(List::Main, from);
}

void PlayerOptions::choose(int row)
{
    // This also covers an empty track list, where OK arrives with an index that has no row.
    if (!shown_ || row < 0 || row >= rows_.size())
        return;
    // A click can name a row other than the current one, so the cursor follows it before the
    // choice acts.
    setCurrent_(row);
    // Taken before the calls to show_() below, which replace rows_.
    const QString id = rows_[row].toMap().value("id").toString();
    switch (list_) {
    case List::Main:
        if (id == QLatin1String("audio"))
            show_(List::Audio, {});
        else if (id == QLatin1String("sub"))
            show_(List::Sub, {});
        else if (id == QLatin1String("fit"))
            show_(List::Fit, {});
        else if (id == QLatin1String("favourite"))
            screen_->toggleFavorite();
        else if (id == QLatin1String("record")) {
            // Closed first, so a recordingChanged() that follows finds the panel hidden and
            // rebuilds nothing.
            close();
            screen_->toggleRecording();
        } else {
            // What remains is "channels"; an id with no branch of its own above would land here as
            // well.
            close();
            emit channelListChosen();
        }
        return;
    case List::Audio:
        screen_->selectAudio(id);
        // Rebuilds the first list from a new snapshot and puts the cursor back on the row the
        // choice came from.
        show_(List::Main, QStringLiteral("audio"));
        return;
    case List::Sub:
        screen_->selectSubtitle(id);
        show_(List::Main, QStringLiteral("sub"));
        return;
    case List::Fit:
        // Reverses the QString::number(int(fit)) that rebuild_() used to make the id.
        screen_->setFit(PlayerController::Fit(id.toInt()));
        show_(List::Main, QStringLiteral("fit"));
        return;
    }
}
