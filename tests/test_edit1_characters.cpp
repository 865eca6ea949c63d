// The editor window's character commands, driven through its real buttons and
// lists: selection, Max, stat steps, the increment, the steal and the save.

#include "document/Save.h"
#include "support/EditorSession.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <cerrno>
#include <cstring>

namespace {

// Stat bytes at these offsets within a 135-byte slot.
constexpr std::size_t kStatOffsets[4] = {8, 12, 16, 32};

// Slot s begins at 135 * s and its stats sit 8, 12, 16 and 32 bytes in, so slot 2's Accuracy is at
// 282. The same offsets index the editor's byte image and the expected vectors.
std::size_t statOffset(int slot, int stat)
{
    return 135 * static_cast<std::size_t>(slot) + kStatOffsets[stat];
}

// Faults for the save's file operations, any of them at once.
class FailingOps : public FileOps {
public:
    // The faults are bits, so several can be or-ed together to fail more than one step of the same
    // save.
    enum Fault { Write = 1, BackupRename = 2, GameRename = 4 };
    // Read at each call, so setting it to 0 between saves lets the next save pass.
    int faults = 0;
    std::string gamePath;
    std::string backupPath;

    // With a Write fault every write reports ENOSPC as a failed POSIX write does; otherwise the
    // base operation runs.
    int write(int fd, const std::uint8_t* data, std::size_t size) override
    {
        if (faults & Write) {
            errno = ENOSPC;
            return -1;
        }
        return FileOps::write(fd, data, size);
    }
    // A rename fails with EACCES only when its target is the game path under GameRename or the
    // backup path under BackupRename; every other rename runs unchanged.
    int rename(const std::string& from, const std::string& to) override
    {
        if (((faults & GameRename) && to == gamePath) || ((faults & BackupRename) && to == backupPath)) {
            errno = EACCES;
            return -1;
        }
        return FileOps::rename(from, to);
    }
};

// Same order as kStatOffsets and the stat numbers used by stepButton: Reactions, Accuracy,
// Stealth, Special.
QStringList statLabels(const Edit1& w)
{
    return {w.lblReaction->text(), w.lblAccuracy->text(), w.lblStealth->text(), w.lblSpecial->text()};
}

// The step buttons with Max and Save: the set the tests expect disabled before a character is
// chosen and enabled after.
QList<QPushButton*> tenSelectionButtons(const Edit1& w)
{
    return statButtons(w) << w.cmdMax << w.cmdSave1;
}

// statButtons lists each stat's raise button before its lower button, so lowering stat 1 is index
// 3.
QPushButton* stepButton(const Edit1& w, int stat, bool raise)
{
    return statButtons(w)[2 * stat + (raise ? 0 : 1)];
}

// Texts are compared whole, so any change of wording fails the tests.
const QString kSelected = "Now that you have selected a character, you can change their abilities.";
const QString kPointsHelp = "This contains the points you have to use to increase other characteristics or items.";
const QString kMaxed = "All stats were increased to 100.";
const QString kNotEnough = "Not enough points available to max stats.";
const QString kNoMore = "There are no more middle names. Rename your characters in the game and try again.";
const QString kNeedZero = "You must have 0 points to use to save your game!";
const QString kSaved = "Game Saved! Backup created with .BAK extension, Exiting program.";

} // namespace

// Each test builds a game, opens it in an editor session, drives the window's widgets and checks
// labels, the byte image, beeps, boxes and the files left on disk.
class TestEdit1Characters : public QObject {
    Q_OBJECT
private slots:
    void selection_data();
    void selection();
    void rowsFollowTheRosterSlots();
    void selectionHandlerWithoutRowDoesNothing();

    void max_data();
    void max();
    void maxAfterRefreshActsOnSelectedCharacter();

    void statStep_data();
    void statStep();
    void incrementIsReadAtEachClick();
    void statButtonsDisabledAfterRefresh();

    void steal_data();
    void steal();
    void stealWithNothingToTake();
    void pointsLabelClickOnlyExplains();

    void saveRefusedWithPoints_data();
    void saveRefusedWithPoints();
    void saveStraightAfterLoad_data();
    void saveStraightAfterLoad();
    void saveFailure_data();
    void saveFailure();
    void saveGameNamedBak_data();
    void saveGameNamedBak();
    void stealSpendAndSave();
};

// ---- Selection ------------------------------------------------------------

void TestEdit1Characters::selection_data()
{
    // "needed" is 400 minus the four stats: 50 + 60 + 70 + 80 = 260 gives 140, and four 255s give
    // 400 - 1020 = -620.
    QTest::addColumn<QList<int>>("stats");
    QTest::addColumn<QString>("needed");

    QTest::newRow("below 400") << QList<int>{50, 60, 70, 80} << "140";
    QTest::newRow("all zero") << QList<int>{0, 0, 0, 0} << "400";
    QTest::newRow("above 400") << QList<int>{120, 100, 100, 100} << "-20";
    QTest::newRow("all 255") << QList<int>{255, 255, 255, 255} << "-620";
}

void TestEdit1Characters::selection()
{
    QFETCH(QList<int>, stats);
    QFETCH(QString, needed);

    // The second row is chosen so that reading slot 0 by mistake shows.
    GameBuilder game;
    // Slot 0 has other stats (1, 2, 3, 4) and holds the middle name the steal takes, so a
    // selection that read slot 0 would show.
    game.name(0, "Alpha").middleName(0, "Al").stats(0, 1, 2, 3, 4);
    game.name(1, "Bravo").stats(1, stats[0], stats[1], stats[2], stats[3]);
    EditorSession s(game);
    Edit1& w = *s.w;

    // Before any selection none of these buttons is enabled.
    for (QPushButton* b : tenSelectionButtons(w))
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    // Taking the middle name "Al" gives 77 points, which selecting must leave alone.
    click(w.cmdSteal);
    QCOMPARE(w.lblPoints->text(), "77");

    // The helper must raise the list's clicked signal once, as a user's click would.
    QSignalSpy clicks(w.lstChar, &ClickList::clicked);
    QVERIFY(selectRow(w.lstChar, 1));
    QCOMPARE(clicks.count(), 1);

    QCOMPARE(statLabels(w), (QStringList{QString::number(stats[0]), QString::number(stats[1]),
                                         QString::number(stats[2]), QString::number(stats[3])}));
    QCOMPARE(w.lblPntsNeeded->text(), needed);
    // Choosing a character enables the step buttons, Max and Save.
    for (QPushButton* b : tenSelectionButtons(w))
        QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
    QCOMPARE(w.Labelmsg->text(), kSelected);
    QCOMPARE(w.lblPoints->text(), "77");
    QCOMPARE(w.PointsToUse, 77);

    // Back to the first character and again to the second: the same texts each time.
    QVERIFY(selectRow(w.lstChar, 0));
    QCOMPARE(statLabels(w), (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(w.lblPntsNeeded->text(), "390");
    QVERIFY(selectRow(w.lstChar, 1));
    QCOMPARE(w.lblPntsNeeded->text(), needed);
    QCOMPARE(w.lblPoints->text(), "77");
    // Selecting never beeps.
    QCOMPARE(s.platform.beeps, 0);
}

void TestEdit1Characters::rowsFollowTheRosterSlots()
{
    // Slot 1's one-letter name is not listed, so row 1 is the character of slot 2.
    GameBuilder game;
    game.name(0, "Alpha").stats(0, 5, 6, 7, 8);
    // "X" is one character, so the list holds Alpha, Charlie and Delta, and row 1 maps through
    // roster() to slot 2.
    game.name(1, "X").stats(1, 11, 12, 13, 14);
    game.name(2, "Charlie").stats(2, 50, 60, 70, 80);
    game.name(3, "Delta").stats(3, 21, 22, 23, 24);
    EditorSession s(game);
    Edit1& w = *s.w;

    QCOMPARE(w.lstChar->count(), 3);
    QCOMPARE(w.lstChar->item(1)->text(), "Charlie");
    QCOMPARE(w.roster()[1].slot, 2);

    QVERIFY(selectRow(w.lstChar, 1));
    QCOMPARE(statLabels(w), (QStringList{"50", "60", "70", "80"}));
    QCOMPARE(w.lblPntsNeeded->text(), "140");

    // Lower Accuracy by 1 and spend that point on Reactions.
    click(w.cmdAccMinus);
    // At increment row 0 each step is 1: lowering Accuracy returns a point and raising Reactions
    // spends it again.
    click(w.cmdReaPlus);
    QCOMPARE(statLabels(w), (QStringList{"51", "59", "70", "80"}));
    QCOMPARE(s.image(statOffset(2, 0)), 51);
    QCOMPARE(s.image(statOffset(2, 1)), 59);
    // Slot 1's stats stay 11 to 14, so an edit addressed by row instead of slot would show.
    for (int stat = 0; stat < 4; ++stat)
        QCOMPARE(s.image(statOffset(1, stat)), 11 + stat);

    // Row 2 is slot 3.
    QVERIFY(selectRow(w.lstChar, 2));
    QCOMPARE(statLabels(w), (QStringList{"21", "22", "23", "24"}));

    // With 0 points the save goes through; the file holds the loaded bytes, the CR LF ending and
    // the two edited stats of slot 2.
    click(w.cmdSave1);
    QVERIFY(s.platform.ended());
    std::vector<std::uint8_t> expected = withCrLf(s.loaded);
    expected[statOffset(2, 0)] = 51;
    expected[statOffset(2, 1)] = 59;
    QCOMPARE(readBytes(s.path), expected);
}

void TestEdit1Characters::selectionHandlerWithoutRowDoesNothing()
{
    GameBuilder game;
    game.name(0, "Alpha").stats(0, 50, 60, 70, 80);
    EditorSession s(game);
    Edit1& w = *s.w;
    QCOMPARE(w.lstChar->listIndex(), -1);

    // Called with no row chosen (index -1), the handler changes nothing: labels stay 0, buttons
    // stay disabled and the load message remains.
    w.lstChar_Click();

    QCOMPARE(statLabels(w), (QStringList{"0", "0", "0", "0"}));
    QCOMPARE(w.lblPntsNeeded->text(), "0");
    for (QPushButton* b : tenSelectionButtons(w))
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    QCOMPARE(w.Labelmsg->text(), "Game loaded. Now make your changes.");
}

// ---- Max ------------------------------------------------------------------

void TestEdit1Characters::max_data()
{
    // Max sets each stat to 100: raising costs points and lowering returns them, so 120, 100, 100,
    // 100 gives back 20. With too few points nothing changes and it beeps; when needed is already
    // 0 ("sum 400") it does nothing and writes no message, though 150 and 50 are not 100.
    QTest::addColumn<QList<int>>("stats");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("message"); // empty: the selection's message stays
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<QString>("pointsAfter");
    QTest::addColumn<QString>("neededAfter");
    QTest::addColumn<int>("beeps");

    QTest::newRow("140 needed, 140 points")
        << QList<int>{50, 60, 70, 80} << 140 << kMaxed << QList<int>{100, 100, 100, 100} << "0" << "0" << 0;
    QTest::newRow("140 needed, 139 points")
        << QList<int>{50, 60, 70, 80} << 139 << kNotEnough << QList<int>{50, 60, 70, 80} << "139" << "140" << 1;
    QTest::newRow("400 needed, 0 points")
        << QList<int>{0, 0, 0, 0} << 0 << kNotEnough << QList<int>{0, 0, 0, 0} << "0" << "400" << 1;
    QTest::newRow("-20 needed, 0 points")
        << QList<int>{120, 100, 100, 100} << 0 << kMaxed << QList<int>{100, 100, 100, 100} << "20" << "0" << 0;
    QTest::newRow("sum 400")
        << QList<int>{150, 50, 100, 100} << 0 << QString() << QList<int>{150, 50, 100, 100} << "0" << "0" << 0;
}

void TestEdit1Characters::max()
{
    QFETCH(QList<int>, stats);
    QFETCH(int, points);
    QFETCH(QString, message);
    QFETCH(QList<int>, after);
    QFETCH(QString, pointsAfter);
    QFETCH(QString, neededAfter);
    QFETCH(int, beeps);

    GameBuilder game;
    game.name(0, "Alpha").middleName(0, middleFor(points)).stats(0, 9, 9, 9, 9);
    game.name(1, "Bravo").stats(1, stats[0], stats[1], stats[2], stats[3]);
    EditorSession s(game);
    Edit1& w = *s.w;
    s.gain(points);
    QCOMPARE(w.PointsToUse, points);
    QVERIFY(selectRow(w.lstChar, 1));
    // Taken after selection; afterwards only slot 1's four stat bytes may differ.
    const std::vector<std::uint8_t> before = w.GameData.bytes();

    click(w.cmdMax);

    // An empty message column means Max wrote nothing and the selection text remains.
    QCOMPARE(w.Labelmsg->text(), message.isEmpty() ? kSelected : message);
    QCOMPARE(s.platform.beeps, beeps);
    QStringList afterTexts;
    for (int v : after)
        afterTexts << QString::number(v);
    QCOMPARE(statLabels(w), afterTexts);
    QCOMPARE(w.lblPoints->text(), pointsAfter);
    QCOMPARE(w.lblPntsNeeded->text(), neededAfter);
    std::vector<std::uint8_t> expected = before;
    for (int stat = 0; stat < 4; ++stat)
        expected[statOffset(1, stat)] = static_cast<std::uint8_t>(after[stat]);
    QCOMPARE(w.GameData.bytes(), expected);

    // Once maxed, a second press has nothing to do: no message, no beep.
    if (message == kMaxed) {
        // The label click writes the help text, so a second Max that wrote a message would replace
        // it.
        QTest::mouseClick(w.lblPoints, Qt::LeftButton);
        click(w.cmdMax);
        QCOMPARE(w.Labelmsg->text(), kPointsHelp);
        QCOMPARE(w.lblPoints->text(), pointsAfter);
        QCOMPARE(w.lblPntsNeeded->text(), "0");
        QCOMPARE(s.platform.beeps, 0);
        QCOMPARE(w.GameData.bytes(), expected);
    }
}

void TestEdit1Characters::maxAfterRefreshActsOnSelectedCharacter()
{
    GameBuilder game;
    game.name(0, "Alpha").middleName(0, middleFor(140)).stats(0, 9, 9, 9, 9);
    game.name(1, "Bravo").stats(1, 50, 60, 70, 80);
    EditorSession s(game);
    Edit1& w = *s.w;
    click(w.cmdSteal);
    QVERIFY(selectRow(w.lstChar, 1));

    // Refresh shows 0 in the stat labels but keeps the chosen character: needed still reads 140
    // from Bravo's stats and Max stays enabled.
    click(w.cmdRefresh);
    QCOMPARE(statLabels(w), (QStringList{"0", "0", "0", "0"}));
    QCOMPARE(w.lblPntsNeeded->text(), "140");
    QVERIFY(w.cmdMax->isEnabled());

    // Max must act on Bravo, spending all 140 points, and leave Alpha's 9s in slot 0.
    click(w.cmdMax);

    QCOMPARE(statLabels(w), (QStringList{"100", "100", "100", "100"}));
    QCOMPARE(w.lblPoints->text(), "0");
    QCOMPARE(w.lblPntsNeeded->text(), "0");
    QCOMPARE(w.Labelmsg->text(), kMaxed);
    for (int stat = 0; stat < 4; ++stat) {
        QCOMPARE(s.image(statOffset(1, stat)), 100);
        QCOMPARE(s.image(statOffset(0, stat)), 9);
    }
}

// ---- Stat steps -----------------------------------------------------------

void TestEdit1Characters::statStep_data()
{
    // Increment rows 0 to 5 step by 1, 2, 5, 10, 25 and 50, as the rows below show.
    QTest::addColumn<int>("stat"); // 0 Reactions, 1 Accuracy, 2 Stealth, 3 Special
    QTest::addColumn<bool>("raise");
    QTest::addColumn<int>("incrementRow");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("others"); // the other three stats
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("after"); // the stat afterwards; == start when refused
    QTest::addColumn<QString>("pointsAfter");
    QTest::addColumn<QString>("neededAfter");

    // stat raise row start others points | after points needed
    QTest::newRow("raise with exactly the points") << 0 << true << 2 << 40 << 70 << 5 << 45 << "0" << "145";
    QTest::newRow("raise one point short") << 1 << true << 2 << 40 << 70 << 4 << 40 << "4" << "150";
    QTest::newRow("raise at 100") << 2 << true << 0 << 100 << 70 << 10 << 100 << "10" << "90";
    QTest::newRow("raise 99 by 2") << 3 << true << 1 << 99 << 70 << 10 << 99 << "10" << "91";
    QTest::newRow("raise 50 by 50") << 0 << true << 5 << 50 << 70 << 50 << 100 << "0" << "90";
    QTest::newRow("raise from 0") << 1 << true << 4 << 0 << 70 << 30 << 25 << "5" << "165";
    // 150 is already above 100, so any raise is refused.
    QTest::newRow("raise 150 refused") << 2 << true << 0 << 150 << 100 << 5 << 150 << "5" << "-50";
    QTest::newRow("lower at 1") << 3 << false << 0 << 1 << 70 << 0 << 1 << "0" << "189";
    QTest::newRow("lower 10 by 10") << 0 << false << 3 << 10 << 70 << 0 << 10 << "0" << "180";
    QTest::newRow("lower 11 by 10") << 1 << false << 3 << 11 << 70 << 0 << 1 << "10" << "189";
    QTest::newRow("lower from 0") << 2 << false << 0 << 0 << 70 << 0 << 0 << "0" << "190";
    // Lowering 150 to 100 returns 50 points, and needed becomes 400 - 400 = 0.
    QTest::newRow("lower 150 by 50") << 3 << false << 5 << 150 << 100 << 0 << 100 << "50" << "0";
    QTest::newRow("lower while above 400") << 0 << false << 3 << 120 << 100 << 0 << 110 << "10" << "-10";
    // A raise may take the total past 400: 75 + 3 * 110 = 405 leaves needed at -5.
    QTest::newRow("raise into above 400") << 1 << true << 4 << 50 << 110 << 30 << 75 << "5" << "-5";
}

void TestEdit1Characters::statStep()
{
    QFETCH(int, stat);
    QFETCH(bool, raise);
    QFETCH(int, incrementRow);
    QFETCH(int, start);
    QFETCH(int, others);
    QFETCH(int, points);
    QFETCH(int, after);
    QFETCH(QString, pointsAfter);
    QFETCH(QString, neededAfter);

    // The other three stats share one value, so needed follows from start and others alone.
    int stats[4] = {others, others, others, others};
    stats[stat] = start;
    GameBuilder game;
    game.name(0, "Alpha").middleName(0, middleFor(points)).stats(0, 7, 7, 7, 7);
    game.name(1, "Bravo").stats(1, stats[0], stats[1], stats[2], stats[3]);
    // Carol in slot 2 follows Bravo, so a write to the wrong slot changes the compared image.
    game.name(2, "Carol").stats(2, 8, 8, 8, 8);
    EditorSession s(game);
    Edit1& w = *s.w;
    s.gain(points);
    QCOMPARE(w.PointsToUse, points);
    QVERIFY(selectRow(w.lstChar, 1));
    // Chosen before the snapshots below, so the step is the only action measured.
    QVERIFY(selectRow(w.lstIncrement, incrementRow));

    const std::vector<std::uint8_t> before = w.GameData.bytes();
    const QString message = w.Labelmsg->text();
    QStringList labels = statLabels(w);
    const QString pointsBefore = w.lblPoints->text();
    const QString neededBefore = w.lblPntsNeeded->text();

    click(stepButton(w, stat, raise));

    std::vector<std::uint8_t> expected = before;
    expected[statOffset(1, stat)] = static_cast<std::uint8_t>(after);
    // Only slot 1's chosen stat byte may differ; a refused step leaves the whole image as it was.
    QCOMPARE(w.GameData.bytes(), expected);
    labels[stat] = QString::number(after);
    QCOMPARE(statLabels(w), labels);
    QCOMPARE(w.lblPoints->text(), pointsAfter);
    QCOMPARE(w.lblPntsNeeded->text(), neededAfter);
    // A refused step (after == start) must leave points and needed exactly as before.
    if (after == start) {
        QCOMPARE(w.lblPoints->text(), pointsBefore);
        QCOMPARE(w.lblPntsNeeded->text(), neededBefore);
    }
    // A step never writes the message line or beeps, refused or not.
    QCOMPARE(w.Labelmsg->text(), message);
    QCOMPARE(s.platform.beeps, 0);
    // A step keeps all ten buttons enabled, even when refused.
    for (QPushButton* b : tenSelectionButtons(w))
        QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
}

void TestEdit1Characters::incrementIsReadAtEachClick()
{
    GameBuilder game;
    game.name(0, "Alpha").middleName(0, middleFor(100)).stats(0, 10, 10, 10, 10);
    EditorSession s(game);
    Edit1& w = *s.w;
    click(w.cmdSteal);
    // After the steal the increment list is on row 0, a step of 1.
    QCOMPARE(w.lstIncrement->listIndex(), 0);
    QVERIFY(selectRow(w.lstChar, 0));

    click(w.cmdStePlus);
    QCOMPARE(w.lblStealth->text(), "11");

    // Choosing an increment changes no number and only explains itself.
    QVERIFY(selectRow(w.lstIncrement, 3));
    // Row 3 is a step of 10.
    QCOMPARE(w.Labelmsg->text(), "This is the Increment amount for when you add or subtract from things below.");
    QCOMPARE(w.lblStealth->text(), "11");
    QCOMPARE(w.lblPoints->text(), "99");

    // The step takes Stealth from 11 to 21 and points from 99 to 89.
    click(w.cmdStePlus);
    QCOMPARE(w.lblStealth->text(), "21");
    QCOMPARE(w.lblPoints->text(), "89");

    // Set without a click; the next step still uses row 2, a step of 5, so the increment is read
    // when a step button is pressed. Needed then is 400 - (10 + 10 + 16 + 10) = 354.
    w.lstIncrement->setListIndex(2);
    click(w.cmdSteMinus);
    QCOMPARE(w.lblStealth->text(), "16");
    QCOMPARE(w.lblPoints->text(), "94");
    QCOMPARE(w.lblPntsNeeded->text(), "354");
    QCOMPARE(s.image(statOffset(0, 2)), 16);
}

void TestEdit1Characters::statButtonsDisabledAfterRefresh()
{
    GameBuilder game;
    // A middle name of "5" gives 5 points after the steal, which the label check below expects
    // unchanged.
    game.name(0, "Alpha").middleName(0, "5").stats(0, 50, 60, 70, 80);
    EditorSession s(game);
    Edit1& w = *s.w;
    click(w.cmdSteal);
    QVERIFY(selectRow(w.lstChar, 0));

    // Refresh disables the eight step buttons but not Max and Save; labels read 0 while needed
    // still reflects the character, 400 - 260 = 140.
    click(w.cmdRefresh);
    for (QPushButton* b : statButtons(w))
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    QVERIFY(w.cmdMax->isEnabled());
    QVERIFY(w.cmdSave1->isEnabled());
    QCOMPARE(statLabels(w), (QStringList{"0", "0", "0", "0"}));
    QCOMPARE(w.lblPntsNeeded->text(), "140");

    // A disabled button takes no click.
    const std::vector<std::uint8_t> before = w.GameData.bytes();
    // Clicks on disabled buttons are not delivered, so image, points and labels stay the same.
    for (QPushButton* b : statButtons(w))
        click(b);
    QCOMPARE(w.GameData.bytes(), before);
    QCOMPARE(w.lblPoints->text(), "5");
    QCOMPARE(statLabels(w), (QStringList{"0", "0", "0", "0"}));

    // Reselecting the row enables the steps again and shows the real stats.
    QVERIFY(selectRow(w.lstChar, 0));
    for (QPushButton* b : statButtons(w))
        QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
    QCOMPARE(statLabels(w), (QStringList{"50", "60", "70", "80"}));
    click(w.cmdSpePlus);
    QCOMPARE(w.lblSpecial->text(), "81");
}

// ---- Steal ----------------------------------------------------------------

enum class Trigger { Button, Menu, Shortcut };
// Registers Trigger so it can be a test data column.
Q_DECLARE_METATYPE(Trigger)

void TestEdit1Characters::steal_data()
{
    QTest::addColumn<Trigger>("trigger");
    QTest::newRow("button") << Trigger::Button;
    QTest::newRow("menu") << Trigger::Menu;
    QTest::newRow("Ctrl+P") << Trigger::Shortcut;
}

void TestEdit1Characters::steal()
{
    QFETCH(Trigger, trigger);

    GameBuilder game;
    // Delta in slot 3 has no middle name while Echo in slot 4 has one, so where the scan stops
    // decides what each steal takes.
    game.name(0, "Alpha").middleName(0, "Al");
    game.name(1, "Bravo").middleName(1, "Bo");
    game.name(2, "Carol").middleName(2, "Cy");
    game.name(3, "Delta");
    game.name(4, "Echo").middleName(4, "Ed");
    EditorSession s(game);
    Edit1& w = *s.w;
    // A window shortcut only fires in the active window.
    if (trigger == Trigger::Shortcut)
        QVERIFY(activate(w));
    const auto run = [&] {
        switch (trigger) {
        case Trigger::Button: click(w.cmdSteal); break;
        case Trigger::Menu: w.mnuSteal->trigger(); break;
        case Trigger::Shortcut: QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier); break;
        }
    };
    // Reads the two bytes at 135 * slot + 66, the start of that slot's middle name.
    const auto middle = [&](int slot) {
        const std::size_t at = 135 * static_cast<std::size_t>(slot) + 66;
        QByteArray text;
        text.append(static_cast<char>(s.image(at))).append(static_cast<char>(s.image(at + 1)));
        return text;
    };

    // The first steal takes Al and Bo together for 158 points and turns both into "00", leaving
    // Cy.
    run();
    QCOMPARE(w.Labelmsg->text(), "Middle names were changed to (Zero's) giving 158 points to use.");
    QCOMPARE(w.lblPoints->text(), "158");
    QCOMPARE(middle(0), "00");
    QCOMPARE(middle(1), "00");
    QCOMPARE(middle(2), "Cy");

    // The second takes only Cy, 92 points for a total of 250: slot 3's empty middle name ends the
    // scan before Ed, yet the button stays enabled.
    run();
    QCOMPARE(w.Labelmsg->text(), "Middle names were changed to (Zero's) giving 92 points to use.");
    QCOMPARE(w.lblPoints->text(), "250");
    QCOMPARE(middle(2), "00");
    QCOMPARE(middle(4), "Ed"); // beyond the empty middle name of slot 3
    QVERIFY(w.cmdSteal->isEnabled());

    // With nothing left the message says so, points stay at 250 and the button is disabled.
    run();
    QCOMPARE(w.Labelmsg->text(), kNoMore);
    QCOMPARE(w.lblPoints->text(), "250");
    QVERIFY(!w.cmdSteal->isEnabled());

    // The menu entry and its shortcut still run it; the button no longer does.
    const std::vector<std::uint8_t> before = w.GameData.bytes();
    // Replaces the message so a later kNoMore shows the steal ran again.
    QTest::mouseClick(w.lblPoints, Qt::LeftButton);
    click(w.cmdSteal);
    QCOMPARE(w.Labelmsg->text(), kPointsHelp);
    // The button row uses the menu here, since its own trigger is now a disabled button.
    if (trigger == Trigger::Button)
        w.mnuSteal->trigger();
    else
        run();
    QCOMPARE(w.Labelmsg->text(), kNoMore);
    QCOMPARE(w.lblPoints->text(), "250");
    // Run with nothing to take, the steal changes no byte.
    QCOMPARE(w.GameData.bytes(), before);

    // Middle names are not roster names, so all five characters stay listed.
    QCOMPARE(w.lstChar->count(), 5);
    QCOMPARE(w.lstChar->item(0)->text(), "Alpha");
    QCOMPARE(s.platform.beeps, 0);
}

void TestEdit1Characters::stealWithNothingToTake()
{
    // An empty middle name in slot 0 ends the scan before slot 1's.
    GameBuilder game;
    game.name(0, "Alpha");
    game.name(1, "Bravo").middleName(1, "Bo");
    EditorSession s(game);
    Edit1& w = *s.w;
    const std::vector<std::uint8_t> before = w.GameData.bytes();

    // Slot 0 has no middle name, so the scan ends at once and slot 1's "Bo" is left.
    click(w.cmdSteal);

    QCOMPARE(w.Labelmsg->text(), kNoMore);
    QCOMPARE(w.lblPoints->text(), "0");
    QVERIFY(!w.cmdSteal->isEnabled());
    QCOMPARE(w.GameData.bytes(), before);

    // Refresh and selection leave the button disabled.
    click(w.cmdRefresh);
    QVERIFY(selectRow(w.lstChar, 0));
    QVERIFY(!w.cmdSteal->isEnabled());
}

void TestEdit1Characters::pointsLabelClickOnlyExplains()
{
    GameBuilder game;
    game.name(0, "Alpha").middleName(0, "Al").stats(0, 50, 60, 70, 80);
    EditorSession s(game);
    Edit1& w = *s.w;
    click(w.cmdSteal);
    QVERIFY(selectRow(w.lstChar, 0));
    // Weapon row 0 gives the weapon labels values the click must keep.
    QVERIFY(selectRow(w.lstWeapon, 0));
    const std::vector<std::uint8_t> before = w.GameData.bytes();
    const QStringList labels = statLabels(w);
    QList<bool> enabled;
    // Records the enabled state of every push button, compared by index after the click.
    const QList<QPushButton*> buttons = w.findChildren<QPushButton*>();
    for (QPushButton* b : buttons)
        enabled << b->isEnabled();

    // Only the message line may change: points, needed, stats, weapon labels, bytes and every
    // button state are compared with before, and no box or beep may appear.
    QTest::mouseClick(w.lblPoints, Qt::LeftButton);

    QCOMPARE(w.Labelmsg->text(), kPointsHelp);
    QCOMPARE(w.lblPoints->text(), "77");
    QCOMPARE(w.PointsToUse, 77);
    QCOMPARE(w.lblPntsNeeded->text(), "140");
    QCOMPARE(statLabels(w), labels);
    QCOMPARE(w.lblWeapon->text(), "0");
    QCOMPARE(w.lblWpnType->text(), "Handgun");
    QCOMPARE(w.GameData.bytes(), before);
    for (qsizetype i = 0; i < buttons.size(); ++i)
        QVERIFY2(buttons[i]->isEnabled() == enabled[i], qPrintable(buttons[i]->objectName()));
    QCOMPARE(s.platform.beeps, 0);
    QVERIFY(s.platform.boxes.isEmpty());
}

// ---- Save -----------------------------------------------------------------

void TestEdit1Characters::saveRefusedWithPoints_data()
{
    QTest::addColumn<bool>("viaMenu");
    QTest::addColumn<int>("points");
    QTest::newRow("button, 1 point") << false << 1;
    QTest::newRow("button, 77 points") << false << 77;
    QTest::newRow("menu, button disabled") << true << 1;
}

void TestEdit1Characters::saveRefusedWithPoints()
{
    QFETCH(bool, viaMenu);
    QFETCH(int, points);

    GameBuilder game;
    // Stats of 1 leave room for 77 single raises of Reactions (1 to 78), enough to spend the
    // points later.
    game.pattern().name(0, "Alpha").middleName(0, middleFor(points)).stats(0, 1, 1, 1, 1);
    EditorSession s(game);
    Edit1& w = *s.w;
    // An older backup is placed first so a refused save can be seen to leave it untouched.
    QFile old(s.backupPath());
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older backup");
    old.close();
    click(w.cmdSteal);
    QCOMPARE(w.PointsToUse, points);

    // Without a selection the button is disabled, so only the menu can ask for the save.
    if (viaMenu) {
        QVERIFY(!w.cmdSave1->isEnabled());
        w.mnuSave->trigger();
    } else {
        QVERIFY(selectRow(w.lstChar, 0));
        click(w.cmdSave1);
    }

    // Any points left refuse the save with a beep; no box is shown and the program does not end.
    QCOMPARE(w.Labelmsg->text(), kNeedZero);
    QCOMPARE(s.platform.beeps, 1);
    QVERIFY(!s.platform.ended());
    QVERIFY(s.platform.boxes.isEmpty());
    // No new file, temporary or backup, may appear.
    QCOMPARE(s.files(), (QStringList{"GAME1.ASG", "GAME1.bak"}));
    QCOMPARE(readBytes(s.path), s.loaded);
    QCOMPARE(readBytes(s.backupPath()), (std::vector<std::uint8_t>{'a', 'n', ' ', 'o', 'l', 'd', 'e', 'r', ' ', 'b',
                                                                   'a', 'c', 'k', 'u', 'p'}));
    QCOMPARE(w.lblFilename->text(), s.path);
    QCOMPARE(w.lblPoints->text(), QString::number(points));

    // Refused saves may be tried again; once the points are spent the save goes through.
    w.mnuSave->trigger();
    // Each refusal beeps again.
    QCOMPARE(s.platform.beeps, 2);
    QVERIFY(selectRow(w.lstChar, 0));
    QVERIFY(selectRow(w.lstIncrement, 0));
    // Increment row 0 is 1, so one click per point.
    for (int i = 0; i < points; ++i)
        click(w.cmdReaPlus);
    QCOMPARE(w.lblPoints->text(), "0");
    click(w.cmdSave1);
    QVERIFY(s.platform.ended());
    QCOMPARE(s.platform.beeps, 2);
    // The successful save replaces the older backup with the bytes as loaded.
    QCOMPARE(readBytes(s.backupPath()), s.loaded);
}

void TestEdit1Characters::saveStraightAfterLoad_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("backupName");
    QTest::addColumn<bool>("backupExists");
    QTest::addColumn<bool>("endsInCrLf");

    // The backup name is the game name with its last three characters replaced by "bak": GAME1.ASG
    // gives GAME1.bak and mygame gives mygbak.
    QTest::newRow("no backup yet") << "GAME1.ASG" << "GAME1.bak" << false << false;
    QTest::newRow("backup replaced") << "GAME1.ASG" << "GAME1.bak" << true << false;
    QTest::newRow("already ends in CR LF") << "save.asg" << "save.bak" << false << true;
    QTest::newRow("no extension") << "mygame" << "mygbak" << true << false;
}

void TestEdit1Characters::saveStraightAfterLoad()
{
    QFETCH(QString, fileName);
    QFETCH(QString, backupName);
    QFETCH(bool, backupExists);
    QFETCH(bool, endsInCrLf);

    // 20800 bytes exceeds the shortest accepted length; when the last two bytes are already 13 and
    // 10 the save leaves every byte as it was.
    GameBuilder game(20800);
    game.pattern().name(0, "Alpha");
    if (endsInCrLf)
        game.byte(20798, 13).byte(20799, 10);
    EditorSession s(game, fileName);
    Edit1& w = *s.w;
    const QString backup = s.dir.filePath(backupName);
    if (backupExists) {
        QFile old(backup);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old backup, 30000 bytes, is longer than the game, so it must be replaced whole, not
        // overwritten from its start.
        old.write(QByteArray(30000, 'x'));
    }
    // The game file's mode, owner read-write and group read, must survive the save with no read
    // right added for others.
    QVERIFY(QFile::setPermissions(s.path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QString filenameWhileOpen;
    // Records the filename label while the goodbye box is open; it then names the backup.
    s.platform.whileBoxOpen = [&](const ScriptedPlatform::Shown&) { filenameWhileOpen = w.lblFilename->text(); };
    // Without a selection the button is disabled, so the menu saves straight after the load.
    QVERIFY(!w.cmdSave1->isEnabled());

    w.mnuSave->trigger();

    QCOMPARE(s.platform.boxes.size(), 1);
    QCOMPARE(s.platform.boxes[0].text, kSaved);
    QCOMPARE(s.platform.boxes[0].title, "Goodbye!");
    QCOMPARE(s.platform.boxes[0].buttons, Platform::Buttons::Ok);
    QCOMPARE(filenameWhileOpen, backup);
    QVERIFY(s.platform.ended());
    QCOMPARE(s.platform.beeps, 0);

    const std::vector<std::uint8_t> saved = readBytes(s.path);
    // Saving straight after a load writes the loaded bytes with the CR LF ending, and the backup
    // holds them unchanged.
    QCOMPARE(saved, withCrLf(s.loaded));
    if (endsInCrLf)
        QCOMPARE(saved, s.loaded);
    QCOMPARE(readBytes(backup), s.loaded);
    QCOMPARE(QFile::permissions(s.path) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // Only the game and its backup remain in the folder.
    QStringList expectedFiles{fileName, backupName};
    expectedFiles.sort();
    QCOMPARE(s.files(), expectedFiles);
}

void TestEdit1Characters::saveFailure_data()
{
    // Write and BackupRename faults stop the save before the backup exists; a GameRename fault
    // comes after it is in place.
    QTest::addColumn<int>("faults");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<bool>("backupMade");

    // The cause expected in the box is the system's text for the injected errno.
    QTest::newRow("writing the new copy") << int(FailingOps::Write) << QString(std::strerror(ENOSPC)) << false;
    QTest::newRow("renaming the backup") << int(FailingOps::BackupRename) << QString(std::strerror(EACCES)) << false;
    // The backup is in place before the new copy takes the game's name.
    QTest::newRow("renaming the new copy") << int(FailingOps::GameRename) << QString(std::strerror(EACCES)) << true;
}

// A failed save is told in a box the player must answer, then the editor goes on
// and a later save may succeed.
void TestEdit1Characters::saveFailure()
{
    QFETCH(int, faults);
    QFETCH(QString, cause);
    QFETCH(bool, backupMade);

    // Declared before the session so it is destroyed after it and outlives the session it is
    // passed to.
    FailingOps ops;
    GameBuilder game;
    game.pattern().name(0, "Alpha");
    game.name(1, "Bravo").stats(1, 40, 40, 40, 40);
    EditorSession s(game, "GAME1.ASG", &ops);
    Edit1& w = *s.w;
    // Set once the session has chosen its paths; rename targets are compared as exact strings.
    ops.gamePath = QFile::encodeName(s.path).toStdString();
    ops.backupPath = QFile::encodeName(s.backupPath()).toStdString();
    ops.faults = faults;

    // Two edits that cancel out in points but not in bytes.
    QVERIFY(selectRow(w.lstChar, 1));
    // Reactions 40 to 39 gives a point and Accuracy 40 to 41 spends it, so points are 0 and the
    // save is allowed, yet the bytes differ from the file.
    click(w.cmdReaMinus);
    click(w.cmdAccPlus);
    QCOMPARE(w.lblPoints->text(), "0");
    const QString messageBefore = w.Labelmsg->text();
    QString messageWhileOpen;
    // Records the message line while the failure box is open; it must still hold the text from
    // before the save.
    s.platform.whileBoxOpen = [&](const ScriptedPlatform::Shown&) { messageWhileOpen = w.Labelmsg->text(); };

    click(w.cmdSave1);

    QVERIFY(!s.platform.ended());
    QCOMPARE(s.platform.boxes.size(), 1);
    const ScriptedPlatform::Shown box = s.platform.boxes[0];
    QCOMPARE(box.title, "Zelquist");
    QCOMPARE(box.buttons, Platform::Buttons::Ok);
    // The box text is one sentence: it starts with "The game was not saved", holds the cause, ends
    // with what became of the files and has a single full stop.
    QVERIFY2(box.text.startsWith("The game was not saved") && box.text.contains(cause)
                 && box.text.endsWith(backupMade ? "the game file is as it was, and its backup now holds the game as it was loaded."
                                                 : "the game file is as it was.")
                 && box.text.count('.') == 1,
             qPrintable(box.text));
    QCOMPARE(messageWhileOpen, messageBefore);
    QCOMPARE(w.Labelmsg->text(), "The game was not saved.");
    // The game file still holds the loaded bytes, and only the expected files are left in the
    // folder.
    QCOMPARE(readBytes(s.path), s.loaded);
    QCOMPARE(w.lblFilename->text(), s.path);
    QCOMPARE(s.platform.beeps, 0);
    QStringList expectedFiles{"GAME1.ASG"};
    if (backupMade) {
        expectedFiles << "GAME1.bak";
        QCOMPARE(readBytes(s.backupPath()), s.loaded);
    }
    QCOMPARE(s.files(), expectedFiles);

    // Without the fault the same save goes through.
    ops.faults = 0;
    // The same edits without a fault: the file gets 39 and 41 with the CR LF ending, and the
    // backup holds the loaded bytes whether or not the failed try had made it.
    click(w.cmdSave1);
    QVERIFY2(s.platform.ended(), qPrintable(w.Labelmsg->text()));
    QCOMPARE(s.platform.boxes.size(), 2);
    QCOMPARE(s.platform.boxes[1].text, kSaved);
    std::vector<std::uint8_t> expected = withCrLf(s.loaded);
    expected[statOffset(1, 0)] = 39;
    expected[statOffset(1, 1)] = 41;
    QCOMPARE(readBytes(s.path), expected);
    QCOMPARE(readBytes(s.backupPath()), s.loaded);
    QCOMPARE(s.files(), (QStringList{"GAME1.ASG", "GAME1.bak"}));
}

void TestEdit1Characters::saveGameNamedBak_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("backupName"); // empty: refused
    // Replacing the last three characters of GAME1.bak with "bak" gives GAME1.bak itself, so the
    // backup would be the game and the save is refused.
    QTest::newRow("bak: the backup would be the game") << "GAME1.bak" << "";
    // Where case counts, another spelling is another file.
    QTest::newRow("BAK") << "GAME1.BAK" << "GAME1.bak";
    QTest::newRow("Bak") << "game.Bak" << "game.bak";
}

void TestEdit1Characters::saveGameNamedBak()
{
    QFETCH(QString, fileName);
    QFETCH(QString, backupName);

    GameBuilder game;
    game.pattern().name(0, "Alpha");
    EditorSession s(game, fileName);
    Edit1& w = *s.w;
    const QStringList filesBefore = s.files();

    w.mnuSave->trigger();

    QCOMPARE(s.platform.boxes.size(), 1);
    // A refused save shows a box naming the backup clash, leaves the files as they were and keeps
    // the editor open.
    if (backupName.isEmpty()) {
        const QString text = s.platform.boxes[0].text;
        QCOMPARE(s.platform.boxes[0].title, "Zelquist");
        QVERIFY2(text.startsWith("The game was not saved") && text.contains("backup") && text.contains("replace"),
                 qPrintable(text));
        QCOMPARE(w.Labelmsg->text(), "The game was not saved.");
        QVERIFY(!s.platform.ended());
        QCOMPARE(s.files(), filesBefore);
        QCOMPARE(readBytes(s.path), s.loaded);
        return;
    }
    QCOMPARE(s.platform.boxes[0].text, kSaved);
    QVERIFY(s.platform.ended());
    QCOMPARE(readBytes(s.path), withCrLf(s.loaded));
    QCOMPARE(readBytes(s.dir.filePath(backupName)), s.loaded);
}

void TestEdit1Characters::stealSpendAndSave()
{
    GameBuilder game;
    game.pattern().name(0, "Alpha").middleName(0, "Al").stats(0, 10, 20, 30, 40);
    EditorSession s(game);
    Edit1& w = *s.w;
    QString filenameWhileOpen;
    s.platform.whileBoxOpen = [&](const ScriptedPlatform::Shown&) { filenameWhileOpen = w.lblFilename->text(); };

    // The middle name "Al" gives 77 points.
    click(w.cmdSteal);
    QCOMPARE(w.lblPoints->text(), "77");
    QVERIFY(selectRow(w.lstChar, 0));
    // Row 4 is a step of 25: three raises take Reactions from 10 to 85 for 75 points, then two
    // steps of 1 take Accuracy from 20 to 22, spending the last 2.
    QVERIFY(selectRow(w.lstIncrement, 4));
    for (int i = 0; i < 3; ++i)
        click(w.cmdReaPlus);
    QVERIFY(selectRow(w.lstIncrement, 0));
    click(w.cmdAccPlus);
    click(w.cmdAccPlus);
    QCOMPARE(statLabels(w), (QStringList{"85", "22", "30", "40"}));
    QCOMPARE(w.lblPoints->text(), "0");
    // Needed is 400 - (85 + 22 + 30 + 40) = 223.
    QCOMPARE(w.lblPntsNeeded->text(), "223");

    click(w.cmdSave1);

    QVERIFY(s.platform.ended());
    QCOMPARE(s.platform.boxes.size(), 1);
    QCOMPARE(s.platform.boxes[0].text, kSaved);
    QCOMPARE(s.platform.boxes[0].title, "Goodbye!");
    QCOMPARE(s.platform.boxes[0].buttons, Platform::Buttons::Ok);
    QCOMPARE(filenameWhileOpen, s.backupPath());
    // The saved file differs from the loaded one in the two middle name bytes, now '0', the two
    // edited stats and the CR LF ending.
    std::vector<std::uint8_t> expected = withCrLf(s.loaded);
    expected[66] = '0';
    expected[67] = '0';
    expected[8] = 85;
    expected[12] = 22;
    QCOMPARE(readBytes(s.path), expected);
    QCOMPARE(readBytes(s.backupPath()), s.loaded);
    QCOMPARE(s.files(), (QStringList{"GAME1.ASG", "GAME1.bak"}));
}

// QTEST_MAIN creates a GUI application, which the editor's widgets need.
QTEST_MAIN(TestEdit1Characters)
#include "test_edit1_characters.moc"
