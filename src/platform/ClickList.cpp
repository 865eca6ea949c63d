#include "ClickList.h"

#include <QApplication>
#include <QMouseEvent>

ClickList::ClickList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemSelectionChanged, this, &ClickList::onSelectionChanged);
    connect(this, &QListWidget::itemClicked, this, &ClickList::onItemClicked);
}

int ClickList::listIndex() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.constFirst());
}

void ClickList::setListIndex(int row)
{
    if (row < 0 || row >= count()) {
        clearSelection();
        return;
    }
    if (listIndex() == row) {
        emit clicked();
        return;
    }
    setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

// Like the list boxes players know, only the left button selects; the right and
// middle buttons do nothing here.
void ClickList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    rowSelectedByPress_ = -1;
    QListWidget::mousePressEvent(event);
}

void ClickList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        QListWidget::mouseReleaseEvent(event);
}

void ClickList::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        QListWidget::mouseDoubleClickEvent(event);
}

QItemSelectionModel::SelectionFlags ClickList::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // Like the list boxes players know, a click never takes the selection away,
    // not even one on the blank space below the last row.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    const auto flags = QListWidget::selectionCommand(index, event);
    if (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::ClearAndSelect;
    return flags;
}

void ClickList::onSelectionChanged()
{
    const int row = listIndex();
    if (row < 0)
        return;
    // A mouse press selects; its release then reports a click on the same row,
    // which must not count a second time.
    if (QApplication::mouseButtons() & Qt::LeftButton)
        rowSelectedByPress_ = row;
    emit clicked();
}

void ClickList::onItemClicked(QListWidgetItem* item)
{
    const int clickedRow = row(item);
    if (clickedRow == rowSelectedByPress_) {
        rowSelectedByPress_ = -1;
        return;
    }
    if (item->isSelected())
        emit clicked();
}
