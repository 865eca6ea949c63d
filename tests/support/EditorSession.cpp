/*
 * Helpers for the window tests. EditorSession writes a built game into a temporary folder, queues
 * its path as the open-dialog answer, and loads a new editor, which picks the file up through its
 * own open dialog. The free functions act like a player, with real mouse events on rows and
 * buttons. They also gather labels and buttons in fixed orders so tests can compare them.
 */
#include "support/EditorSession.h"

#include "platform/ClickList.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

EditorSession::EditorSession(const GameBuilder& game, const QString& fileName, FileOps* ops)
{
    path = dir.filePath(fileName);
    game.writeTo(path);
    loaded = game.bytes();
    // Queued before Form_Load, which asks the platform for the file to open; otherwise the dialog
    // would be cancelled.
    platform.answerOpen(path);
    w = std::make_unique<Edit1>(platform, ops);
    w->Form_Load();
}

QStringList EditorSession::files() const
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void EditorSession::gain(int points)
{
    // A single steal click gains whatever slot 0's middle name holds. The count only decides
    // whether to click, so 0 or less leaves the game untouched.
    if (points > 0)
        click(w->cmdSteal);
}

std::string middleFor(int points)
{
    // Adds one 'z' for each 74 points, then one character '0' + rest for what remains. For
    // example, 100 gives "z" followed by '0' + 26, which is 'J', and 148 gives "zz".
    std::string name;
    while (points > 74) {
        name += 'z';
        points -= 74;
    }
    if (points > 0)
        name += static_cast<char>('0' + points);
    return name;
}

bool selectRow(ClickList* list, int row)
{
    QListWidgetItem* item = list->item(row);
    if (!item)
        return false;
    // The row is scrolled into view first so that its rectangle lies inside the viewport, then
    // clicked at its centre. Success is judged by listIndex, not by the click.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    return list->listIndex() == row;
}

void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

bool activate(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    // Setting the active window may not take effect at once, so this waits, and returns false if
    // activation never arrives within the timeout.
    return QTest::qWaitForWindowActive(&window);
}

QStringList rows(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QList<QLabel*> detailLabels(const Edit1& w)
{
    return {w.lblWpnType, w.lblRateFire, w.lblClip, w.lblRange, w.lblDamage, w.lblSize, w.lblNotes};
}

QStringList detailTexts(const Edit1& w)
{
    QStringList texts;
    for (const QLabel* label : detailLabels(w))
        texts << label->text();
    return texts;
}

QList<QPushButton*> statButtons(const Edit1& w)
{
    return {w.cmdReaPlus, w.cmdReaMinus, w.cmdAccPlus, w.cmdAccMinus,
            w.cmdStePlus, w.cmdSteMinus, w.cmdSpePlus, w.cmdSpeMinus};
}

QList<QPushButton*> weaponButtons(const Edit1& w) { return {w.cmdWeapPlus, w.cmdWeapMinus, w.cmdWeapZero}; }
QList<QPushButton*> equipButtons(const Edit1& w) { return {w.cmdEquipPlus, w.cmdEquipMinus, w.cmdEquipZero}; }
