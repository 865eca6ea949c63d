#pragma once

#include <QListWidget>

// A single-selection list box whose clicked() runs once for every selection: a
// left click (on the row already selected too), a key that moves the selection,
// and a row selected from code. It never runs while no row is selected. The
// other mouse buttons neither select nor run it.
class ClickList : public QListWidget {
    Q_OBJECT
public:
    explicit ClickList(QWidget* parent = nullptr);

    // The selected row, or -1 when none is (a current but unselected row counts as none).
    int listIndex() const;
    // Selects a row from code; raises clicked() as a player's click does.
    void setListIndex(int row);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    void onSelectionChanged();
    void onItemClicked(QListWidgetItem* item);

    int rowSelectedByPress_ = -1;
};
