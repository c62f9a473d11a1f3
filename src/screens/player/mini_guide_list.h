#pragma once
// The channel list laid over a live picture: the channels the player was opened with, one
// row each (number, logo, name, id for the guide), the row the keys are on, and the keys
// that move it, zap to its channel or close it. The picture plays on meanwhile.
// MiniGuide.qml draws it and hands it its keys.

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

class PlayerController;

class MiniGuideList : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(int current READ current NOTIFY currentChanged)
    // How many rows the view shows at once: Page Up/Down move that far.
    Q_PROPERTY(int pageSize READ pageSize WRITE setPageSize NOTIFY pageSizeChanged)

public:
    enum Role { NumberRole = Qt::UserRole + 1, LogoRole, NameRole, IdRole };

    explicit MiniGuideList(PlayerController *screen);

    bool isOpen() const { return open_; }
    int current() const { return current_; }
    int pageSize() const { return pageSize_; }
    void setPageSize(int rows);

    // Opens on the channel playing.
    void show();
    Q_INVOKABLE void close();
    // Zaps to the channel of row `row` and closes.
    Q_INVOKABLE void choose(int row);
    // True when the key was used: moving, choosing, closing.
    Q_INVOKABLE bool key(int key);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void openChanged();
    void currentChanged();
    void pageSizeChanged();
    void chosen(int row);

private:
    void moveTo(int row);

    PlayerController *screen_;
    bool open_ = false;
    int current_ = 0;
    int pageSize_ = 8;
};
