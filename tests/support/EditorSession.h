#pragma once

// How the window tests load a game and drive the editor, in one place so each test shows only what it checks.

#include "editor/Edit1.h"
#include "platform/ScriptedPlatform.h"
#include "support/GameBuilder.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ClickList;
class FileOps;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

// A saved game written into its own folder and loaded into a fresh editor window.
struct EditorSession {
    QTemporaryDir dir;
    QString path;
    std::vector<std::uint8_t> loaded;
    ScriptedPlatform platform;
    std::unique_ptr<Edit1> w;

    explicit EditorSession(const GameBuilder& game, const QString& fileName = "GAME1.ASG", FileOps* ops = nullptr);

    int image(std::size_t offset) const { return w->GameData.at(offset + 1); }
    QString backupPath() const { return path.left(path.size() - 3) + "bak"; }
    // Every file in the folder, hidden ones included.
    QStringList files() const;
    // Points from the middle name of slot 0, which the fixture must hold.
    void gain(int points);
};

// A middle name whose steal gains exactly `points` (at most 148) in one run.
std::string middleFor(int points);

// A player's mouse click on a list row; true if that row is then the selected one.
bool selectRow(ClickList* list, int row);
void click(QPushButton* button);
// Gives the window the keyboard, so that its menu shortcuts can fire.
bool activate(QWidget& window);
QStringList rows(const QListWidget* list);

// The weapon's type line, then its six detail lines.
QList<QLabel*> detailLabels(const Edit1& w);
QStringList detailTexts(const Edit1& w);
// Raise and lower of Reactions, Accuracy, Stealth and Special, in that order.
QList<QPushButton*> statButtons(const Edit1& w);
QList<QPushButton*> weaponButtons(const Edit1& w);
QList<QPushButton*> equipButtons(const Edit1& w);
