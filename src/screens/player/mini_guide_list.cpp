/*
 * Presents the player's own items as rows and keeps a cursor over them. Rows are read from the
 * player at each call, so no second list is held here. A choice leaves as the chosen signal, which
 * the player connects to its zapping.
 */
#include "screens/player/mini_guide_list.h"

#include "screens/player/player_controller.h"

#include <algorithm>

MiniGuideList::MiniGuideList(PlayerController *screen)
    : QAbstractListModel(screen)
    , screen_(screen)
{
}

void MiniGuideList::setPageSize(int rows)
{
    // At least one row, or Page Up and Page Down would stand still at 0 and swap directions below
    // it.
    rows = std::max(1, rows);
    if (rows == pageSize_)
        return;
    pageSize_ = rows;
    emit pageSizeChanged();
}

void MiniGuideList::show()
{
    if (rowCount() == 0)
        return;
    // Placed before openChanged, so its listeners already find the cursor on the playing channel.
    moveTo(screen_->index());
    if (!open_) {
        open_ = true;
        emit openChanged();
    }
}

void MiniGuideList::close()
{
    if (!open_)
        return;
    open_ = false;
    emit openChanged();
}

void MiniGuideList::choose(int row)
{
    if (!open_ || row < 0 || row >= rowCount())
        return;
    // Closed first: whoever handles chosen sees the list shut, and a repeated call is refused
    // above.
    close();
    emit chosen(row);
}

void MiniGuideList::moveTo(int row)
{
    // With 20 rows and a page of 8, Page Down from row 15 asks for 23 and lands on 19. The inner
    // max keeps the bounds valid for an empty list.
    row = std::clamp(row, 0, std::max(0, rowCount() - 1));
    if (row == current_)
        return;
    current_ = row;
    emit currentChanged();
}

bool MiniGuideList::key(int key)
{
    if (!open_)
        return false;
    switch (key) {
    case Qt::Key_Up:
        moveTo(current_ - 1);
        return true;
    case Qt::Key_Down:
        moveTo(current_ + 1);
        return true;
    case Qt::Key_PageUp:
        moveTo(current_ - pageSize_);
        return true;
    case Qt::Key_PageDown:
        moveTo(current_ + pageSize_);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        choose(current_);
        return true;
    case Qt::Key_Escape:
    case Qt::Key_Back:
    case Qt::Key_Backspace:
        close();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true; // the list has no columns; the picture's keys stay off meanwhile
    default:
        return false;
    }
}

int MiniGuideList::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : screen_->count();
}

QVariant MiniGuideList::data(const QModelIndex &index, int role) const
{
    const QList<PlayItem> &items = screen_->items();
    if (index.row() < 0 || index.row() >= items.size())
        return {};
    const PlayItem &item = items[index.row()];
    switch (role) {
    case NumberRole:
        return item.number;
    case LogoRole:
        return item.logo;
    case NameRole:
        return item.title;
    case IdRole:
        return item.id;
    default:
        return {};
    }
}

QHash<int, QByteArray> MiniGuideList::roleNames() const
{
    // The id goes out as "itemId" because "id" is reserved in QML.
    return {{NumberRole, "number"}, {LogoRole, "logo"}, {NameRole, "name"}, {IdRole, "itemId"}};
}
