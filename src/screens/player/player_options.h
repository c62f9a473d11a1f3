#pragma once
// The player's options panel: one list of rows (sound, subtitles, picture fit, the
// favourite, the channel list) that the remote walks with Up/Down, chooses from with OK
// and leaves with Back; sound, subtitles and the fit open their choices in the same panel.
// The picture keeps playing under it. PlayerScreen.qml draws the rows.

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class PlayerController;

class PlayerOptions : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    // "Seçenekler" on the first list, else the name of the choice open.
    Q_PROPERTY(QString heading READ heading NOTIFY rowsChanged)
    // Each row {id, label, value, selected}: value is the current choice on the first list,
    // selected marks the current choice in a list of choices.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(int current READ current NOTIFY currentChanged)

public:
    explicit PlayerOptions(PlayerController *screen);

    // The rows of the first list for an item: the favourite only for one that can be one,
    // the channel list only on a live list of more than one.
    static QStringList mainRows(bool live, int count, bool canBeFavourite);

    bool shown() const { return shown_; }
    QString heading() const;
    QVariantList rows() const { return rows_; }
    int current() const { return current_; }

    void open();
    void close();
    // Keys while shown; true when the key was used.
    bool key(int key);
    // OK on a row, or a click on it.
    Q_INVOKABLE void choose(int row);

signals:
    void shownChanged();
    void rowsChanged();
    void currentChanged();
    // "Kanal listesi" was chosen; the panel has closed.
    void channelListChosen();

private:
    enum class List { Main, Audio, Sub, Fit };
    void show_(List list, const QString &currentId);
    void rebuild_();
    void setCurrent_(int row);
    // Back: from a list of choices to the first list, from there out of the panel.
    void back_();

    PlayerController *screen_;
    bool shown_ = false;
    List list_ = List::Main;
    QVariantList rows_;
    int current_ = 0;
};
