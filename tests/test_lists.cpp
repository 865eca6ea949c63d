// The editor's list boxes: the weapon and equipment rows the refresh builds from
// the saved game, what a refresh resets and keeps, and when a list's click
// handler runs.

#include "platform/Fonts.h"
#include "support/EditorSession.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// One expected list row: the fixed text in front of the count, and the byte whose value follows
// it. These offsets are zero-based, so each is one less than the matching position in the rules
// test's tables.
struct Row {
    const char* prefix;
    std::size_t offset; // file offset of the row's count byte
};

// Written out from the file format, not taken from the program's tables.
const Row kWeaponRows[56] = {
    {"Colt 45 - ", 19014},          {"Beretta - ", 19018},           {"Beretta Ammo - ", 20042},
    {"Desert Eagle - ", 19022},     {"Desert Eagle Ammo - ", 20046}, {"Browning - ", 19026},
    {"Browning Ammo - ", 20050},    {"Ingram - ", 19030},            {"Ingram Ammo - ", 20054},
    {"Uzi - ", 19034},              {"Uzi Ammo - ", 20058},          {"Remmington - ", 19038},
    {"Remmington Ammo - ", 20062},  {"SPAS - ", 19042},              {"SPAS Ammo - ", 20066},
    {"Jackhammer - ", 19046},       {"Jackhammer Ammo - ", 20070},   {"M60E3 - ", 19050},
    {"M60E3 Ammo - ", 20074},       {"AK47 - ", 19054},              {"AK47 Ammo - ", 20082},
    {"MP5A3 - ", 19058},            {"MP5A3 Ammo - ", 20090},        {"HK G41 - ", 19062},
    {"HK G41 Ammo - ", 20094},      {"MA6 L7 - ", 19066},            {"MA6 L7 Ammo - ", 20098},
    {"M4 - ", 19070},               {"M4 Ammo - ", 20106},           {"*SA80 - ", 19074},
    {"SA80 Ammo - ", 20110},        {"G11 - ", 19078},               {"G11 Ammo - ", 20114},
    {"M79 - ", 19082},              {"M79 Grenade - ", 20118},       {"M79 IN Grenade - ", 20122},
    {"*M174 - ", 19086},            {"M174 Grenade Mag - ", 20126},  {"M174 HE Grenade Mag - ", 20130},
    {"*Sniper - ", 19090},          {"Sniper Ammo - ", 20134},       {"Flame Thrower - ", 19094},
    {"Flame Thrower Ammo - ", 20138}, {"Mini Gun - ", 19098},        {"Mini Gun Ammo - ", 20142},
    {"*Rail Gun - ", 19102},        {"Rail Gun Ammo - ", 20146},     {"M72 - ", 19106},
    {"M2Atlas - ", 19110},          {"M2Atlas HE Ammo - ", 20154},   {"M2Atlas IN Ammo - ", 20158},
    {"RPG7 - ", 19114},             {"RPG7 Ammo - ", 20162},         {"M-47 Dragon - ", 19118},
    {"AutoCannon - ", 19138},       {"AutoCannon Ammo - ", 20174},
};

// Row 0, Stun Grenade, uses offset 20174. That is the same byte as the last weapon row, AutoCannon
// Ammo, and sharedCountByte relies on this pairing.
const Row kEquipRows[27] = {
    {"Stun Grenade - ", 20174},       {"PRB Grenade - ", 20178},        {"L2A1 - ", 20182},
    {"Flak Jacket - ", 20186},        {"Kevlar Body Armor - ", 20190},  {"Thermal Body Armor - ", 20194},
    {"Stealth Suit - ", 20198},       {"Reactive Armor - ", 20202},     {"M18A1 Claymore - ", 20206},
    {"Gel Explosive - ", 20210},      {"Proximity Mine - ", 20214},     {"Remote Detonator - ", 20218},
    {"Video Beacon - ", 20226},       {"Motion Scanner - ", 20234},     {"Adrenalizer - ", 20250},
    {"Steroid Pack - ", 20254},       {"Medi Quik - ", 20258},          {"Medi Pak - ", 20262},
    {"Limpet Mine - ", 20266},        {"Gel Detonator - ", 20326},      {"Ice Grenade - ", 20638},
    {"Sonic Grenade - ", 20642},      {"Pheromone Marker - ", 20646},   {"The Thumper - ", 20650},
    {"The Flipper - ", 20654},        {"Passive Beacon - ", 20658},     {"Infrared Beacon - ", 20662},
};

// The message line's text after each of the three ways of refreshing. refreshResetsSelectionState
// compares Labelmsg against it.
const QString kRefreshed = QStringLiteral("Weapons and Equipment Refreshed.");

// Counts the runs of a list's click handler.
struct ClickCounter {
    // The list is the connection's context object, so the connection is dropped when the list is
    // destroyed. Only emissions after construction are counted, which is why the tests build the
    // counter after making the starting selection.
    explicit ClickCounter(ClickList* list)
    {
        QObject::connect(list, &ClickList::clicked, list, [this] { ++count; });
    }
    int count = 0;
};

// A fresh editor window and the scripted platform it asks.
struct Window {
    // Declared before w so that it is constructed first. Edit1 takes it by reference in its
    // initializer, and members are built in declaration order.
    ScriptedPlatform platform;
    Edit1 w{platform};
};

// The game the row tests load: the filler pattern, so that a count read one byte
// off shows, with the first slot's name emptied.
GameBuilder listGame()
{
    // Returned by value so that callers can chain more bytes onto it, as rowTextForExtremeCounts
    // does with byte().
    GameBuilder game;
    game.pattern().name(0, "");
    return game;
}

QList<QPushButton*> statAndItemButtons(const Edit1& w)
{
    // The stat, weapon and equipment buttons in one list, for checks that expect them all enabled
    // or all disabled together.
    return statButtons(w) + weaponButtons(w) + equipButtons(w);
}

} // namespace

class TestLists : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void rowTextForExtremeCounts_data();
    void rowTextForExtremeCounts();
    void everyRowShowsItsCount();
    void sharedCountByte();

    void refreshTwiceKeepsOneSetOfRows();
    void refreshResetsSelectionState_data();
    void refreshResetsSelectionState();

    void clickHandlerRuns_data();
    void clickHandlerRuns();

private:
    // Loads `game` into a fresh window through the file dialog; null, with the
    // test failed, if it does not load.
    std::unique_ptr<Window> open(const GameBuilder& game);

    // Holds every game file the tests write. QTemporaryDir removes it when the fixture is
    // destroyed.
    QTemporaryDir dir_;
    // Numbers the files so that each open writes its own file, GAME1.ASG, GAME2.ASG and so on, and
    // no test loads a file that another test wrote.
    int files_ = 0;
};

void TestLists::initTestCase()
{
    // Every test writes its game into dir_. If the directory cannot be created, initTestCase fails
    // here and QtTest runs none of the tests.
    QVERIFY(dir_.isValid());
    // Style and fonts are set once, before any window is created, so every window built by the
    // tests uses them.
    QApplication::setStyle("Fusion");
    fonts::install();
}

std::unique_ptr<Window> TestLists::open(const GameBuilder& game)
{
    // The pre-increment makes the first file name GAME1.ASG.
    const QString path = dir_.filePath(QStringLiteral("GAME%1.ASG").arg(++files_));
    game.writeTo(path);
    auto window = std::make_unique<Window>();
    // The answer is queued before Form_Load, which is the call that asks the platform for the file
    // to open.
    window->platform.answerOpen(path);
    window->w.Form_Load();
    // The checks sit in a lambda, so that a failed one returns from it alone.
    [&] {
        // If ended() is false, the load did not end the program. If GameFile equals path, the file
        // just written is the one that was loaded.
        QVERIFY(!window->platform.ended());
        QCOMPARE(window->w.GameFile, path);
    }();
    // A failed check only returned from the lambda, so the failure is read back here and reported
    // to the caller as null. Every caller returns at once on null.
    if (QTest::currentTestFailed())
        return nullptr;
    return window;
}

void TestLists::rowTextForExtremeCounts_data()
{
    QTest::addColumn<bool>("weapon");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    // Each row's text is the prefix, which already ends in a blank, then one more blank and the
    // count. That gives two spaces before the number. Counts 0 and 255 are the two ends of a byte.
    QTest::newRow("first weapon, 0") << true << 0 << 19014 << 0 << "Colt 45 -  0";
    QTest::newRow("first weapon, 255") << true << 0 << 19014 << 255 << "Colt 45 -  255";
    // Row 29 keeps its leading star. Weapon row 54 comes after offsets 19122 to 19134, which no
    // weapon row uses. Equipment row 19 sits at 20326, well past its neighbour at 20266.
    QTest::newRow("starred weapon, 0") << true << 29 << 19074 << 0 << "*SA80 -  0";
    QTest::newRow("weapon after the gap, 255") << true << 54 << 19138 << 255 << "AutoCannon -  255";
    QTest::newRow("ammunition, 0") << true << 2 << 20042 << 0 << "Beretta Ammo -  0";
    QTest::newRow("equipment far out, 0") << false << 19 << 20326 << 0 << "Gel Detonator -  0";
    QTest::newRow("last equipment, 255") << false << 26 << 20662 << 255 << "Infrared Beacon -  255";
}

void TestLists::rowTextForExtremeCounts()
{
    QFETCH(bool, weapon);
    QFETCH(int, row);
    QFETCH(int, offset);
    QFETCH(int, count);
    QFETCH(QString, text);
    // Neighbouring bytes hold other values, so a count read one byte off shows.
    const auto window = open(listGame().byte(std::size_t(offset), std::uint8_t(count)));
    if (!window)
        return;
    Edit1& w = window->w;
    // The weapon column chooses which list to read. The row must show exactly the byte written at
    // offset, not a neighbouring filler byte.
    QCOMPARE((weapon ? w.lstWeapon : w.lstEquip)->item(row)->text(), text);
}

void TestLists::everyRowShowsItsCount()
{
    const GameBuilder game = listGame();
    const auto window = open(game);
    if (!window)
        return;
    Edit1& w = window->w;
    // Builds the expected texts from the same builder that was written to disk, so the check holds
    // for whatever filler value each count byte has.
    const auto expected = [&](const Row* table, int n) {
        QStringList texts;
        for (int i = 0; i < n; ++i)
            texts << QString(table[i].prefix) + " " + QString::number(game.bytes()[table[i].offset]);
        return texts;
    };
    QCOMPARE(rows(w.lstWeapon), expected(kWeaponRows, 56));
    QCOMPARE(rows(w.lstEquip), expected(kEquipRows, 27));
}

void TestLists::sharedCountByte()
{
    // Offset 20174 is the one byte behind both weapon row 55 and equipment row 0, so 77 appears in
    // both lists.
    const auto window = open(listGame().byte(20174, 77));
    if (!window)
        return;
    Edit1& w = window->w;
    QCOMPARE(w.lstWeapon->item(55)->text(), QString("AutoCannon Ammo -  77"));
    QCOMPARE(w.lstEquip->item(0)->text(), QString("Stun Grenade -  77"));

    // Zeroed through the equipment row: the rows keep the old count until a refresh.
    w.lstEquip->setListIndex(0);
    // Selecting the equipment row shows its count in lblEquipment. The zero button changes that
    // label at once, while both list rows keep their old text.
    QCOMPARE(w.lblEquipment->text(), QString("77"));
    QTest::mouseClick(w.cmdEquipZero, Qt::LeftButton);
    QCOMPARE(w.lblEquipment->text(), QString("0"));
    QCOMPARE(w.lstWeapon->item(55)->text(), QString("AutoCannon Ammo -  77"));
    QCOMPARE(w.lstEquip->item(0)->text(), QString("Stun Grenade -  77"));

    // After the refresh both rows read the byte again and show 0. Selecting the weapon row then
    // also shows 0, so the zero reached the byte both rows share.
    QTest::mouseClick(w.cmdRefresh, Qt::LeftButton);
    QCOMPARE(w.lstWeapon->item(55)->text(), QString("AutoCannon Ammo -  0"));
    QCOMPARE(w.lstEquip->item(0)->text(), QString("Stun Grenade -  0"));
    w.lstWeapon->setListIndex(55);
    QCOMPARE(w.lblWeapon->text(), QString("0"));
}

void TestLists::refreshTwiceKeepsOneSetOfRows()
{
    const auto window = open(listGame());
    if (!window)
        return;
    Edit1& w = window->w;
    const QStringList weapons = rows(w.lstWeapon);
    const QStringList equipment = rows(w.lstEquip);
    // Two refreshes in a row. The counts stay at 56 and 27, so each refresh empties the lists
    // before filling them instead of appending another set of rows.
    QTest::mouseClick(w.cmdRefresh, Qt::LeftButton);
    QTest::mouseClick(w.cmdRefresh, Qt::LeftButton);
    QCOMPARE(w.lstWeapon->count(), 56);
    QCOMPARE(w.lstEquip->count(), 27);
    QCOMPARE(rows(w.lstWeapon), weapons);
    QCOMPARE(rows(w.lstEquip), equipment);
}

namespace {

// Kept in the data column as an int and cast back to Via in the test function.
enum class Via { Button, Menu, Shortcut };

} // namespace

void TestLists::refreshResetsSelectionState_data()
{
    QTest::addColumn<int>("via");
    QTest::newRow("button") << int(Via::Button);
    QTest::newRow("menu entry") << int(Via::Menu);
    QTest::newRow("Ctrl+R") << int(Via::Shortcut);
}

void TestLists::refreshResetsSelectionState()
{
    QFETCH(int, via);
    GameBuilder game;
    // The middle name "12" is worth 1 + 2 = 3 points to a steal, which is the 3 that lblPoints
    // shows after the first steal. The second steal finds only zeros, and the checks below expect
    // it to leave cmdSteal disabled.
    game.name(0, "Alpha Team").stats(0, 30, 40, 50, 60).middleName(0, "12");
    // These are the counts that the weapon row 3 and equipment row 2 selections below show, 7 in
    // lblWeapon and 9 in lblEquipment.
    game.weaponCount(2, 7).supplyCount(36, 9);
    const auto window = open(game);
    if (!window)
        return;
    Edit1& w = window->w;
    QVERIFY(activate(w));

    // Everything a refresh may touch is set first: a character, an increment,
    // points from a steal and a second steal that disables the button, a weapon
    // and an equipment row.
    w.lstChar->setListIndex(0);
    w.lstIncrement->setListIndex(3);
    QTest::mouseClick(w.cmdSteal, Qt::LeftButton);
    QTest::mouseClick(w.cmdSteal, Qt::LeftButton);
    QCOMPARE(w.lblPoints->text(), QString("3"));
    QVERIFY(!w.cmdSteal->isEnabled());
    w.lstWeapon->setListIndex(3);
    w.lstEquip->setListIndex(2);
    QCOMPARE(w.lblReaction->text(), QString("30"));
    QCOMPARE(w.lblWeapon->text(), QString("7"));
    QCOMPARE(w.lblEquipment->text(), QString("9"));
    QVERIFY(!w.lblWpnType->text().isEmpty());
    for (QPushButton* b : statAndItemButtons(w))
        QVERIFY(b->isEnabled());
    // Values a refresh must leave alone are copied now, to be compared after it.
    const QString pointsNeeded = w.lblPntsNeeded->text();
    const std::size_t weapPos = w.WeapPos;
    const std::size_t equipPos = w.EquipPos;
    // Built only now, so the selections made above are not counted and the final sum sees only
    // what the refresh itself fires.
    ClickCounter charClicks(w.lstChar), weaponClicks(w.lstWeapon), equipClicks(w.lstEquip),
        incrementClicks(w.lstIncrement);

    switch (Via(via)) {
    case Via::Button:
        QTest::mouseClick(w.cmdRefresh, Qt::LeftButton);
        break;
    case Via::Menu:
        w.mnuRefresh->trigger();
        break;
    case Via::Shortcut:
        QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
        break;
    }

    // After the refresh the stat and count labels read 0, the detail labels are empty and the stat
    // and item buttons are disabled. Max and Save stay enabled, and Steal stays disabled from the
    // second steal.
    QCOMPARE(w.Labelmsg->text(), kRefreshed);
    for (QLabel* l : {w.lblReaction, w.lblAccuracy, w.lblStealth, w.lblSpecial, w.lblWeapon, w.lblEquipment})
        QVERIFY2(l->text() == "0", qPrintable(l->objectName()));
    for (QLabel* l : detailLabels(w))
        QVERIFY2(l->text().isEmpty(), qPrintable(l->objectName()));
    for (QPushButton* b : statAndItemButtons(w))
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    QVERIFY(w.cmdMax->isEnabled());
    QVERIFY(w.cmdSave1->isEnabled());
    QVERIFY(!w.cmdSteal->isEnabled());
    for (QPushButton* b : {w.cmdRefresh, w.cmdHelp1, w.cmdExit2})
        QVERIFY(b->isEnabled());

    // What a refresh keeps: the character and increment selections, the stolen points, points
    // needed, WeapPos, EquipPos and the file name. Only the weapon and equipment lists lose their
    // selection.
    QCOMPARE(w.lstChar->listIndex(), 0);
    QCOMPARE(w.lstIncrement->listIndex(), 3);
    QCOMPARE(w.lstWeapon->listIndex(), -1);
    QCOMPARE(w.lstEquip->listIndex(), -1);
    QCOMPARE(w.lstWeapon->count(), 56);
    QCOMPARE(w.lstEquip->count(), 27);
    QCOMPARE(w.lblPoints->text(), QString("3"));
    QCOMPARE(w.PointsToUse, 3);
    QCOMPARE(w.lblPntsNeeded->text(), pointsNeeded);
    QCOMPARE(w.WeapPos, weapPos);
    QCOMPARE(w.EquipPos, equipPos);
    QCOMPARE(w.lblFilename->text(), w.GameFile);
    QCOMPARE(w.Label6->text(), QString("Now edit your saved game."));
    // Emptying a list with a row selected is no selection.
    QCOMPARE(charClicks.count + weaponClicks.count + equipClicks.count + incrementClicks.count, 0);

    // Choosing the character again, on its still selected row, shows its stats again.
    QTest::mouseClick(w.lstChar->viewport(), Qt::LeftButton, {}, w.lstChar->visualItemRect(w.lstChar->item(0)).center());
    // The click lands on the centre of row 0, which is still selected, yet the handler runs once.
    // It refills the stats with the slot's values, 30 and 60, and enables the plus button again.
    QCOMPARE(charClicks.count, 1);
    QCOMPARE(w.lblReaction->text(), QString("30"));
    QCOMPARE(w.lblSpecial->text(), QString("60"));
    QVERIFY(w.cmdReaPlus->isEnabled());
}

namespace {

// Each way of touching a list that the click table covers. Stored as an int in the data column.
enum class Act { Mouse, CtrlMouse, RightMouse, MiddleMouse, RightDoubleClick, MouseBelowRows, KeyDown, SetListIndex, FocusIn };

} // namespace

void TestLists::clickHandlerRuns_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("selectedBefore"); // -1: none
    QTest::addColumn<int>("act");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("runs");
    QTest::addColumn<int>("selectedAfter");
    // Adds one row: the list's objectName, the selection made beforehand, the action, the row it
    // aims at, the expected handler runs and the selection left afterwards.
    const auto add = [](const char* name, const char* list, int before, Act act, int row, int runs, int after) {
        QTest::newRow(name) << QString(list) << before << int(act) << row << runs << after;
    };
    add("increment: mouse on a new row", "lstIncrement", 0, Act::Mouse, 2, 1, 2);
    add("increment: mouse on the selected row", "lstIncrement", 2, Act::Mouse, 2, 1, 2);
    add("increment: Ctrl+mouse on the selected row", "lstIncrement", 2, Act::CtrlMouse, 2, 1, 2);
    // Only the left button selects; the others do nothing at all.
    add("increment: right button on a new row", "lstIncrement", 0, Act::RightMouse, 2, 0, 0);
    add("increment: right button on the selected row", "lstIncrement", 2, Act::RightMouse, 2, 0, 2);
    add("increment: middle button on the selected row", "lstIncrement", 2, Act::MiddleMouse, 2, 0, 2);
    // Down moves from the selected row to the next one, so one run and row 1 afterwards. The row
    // column is ignored by the key, focus and below-the-rows actions.
    add("increment: Down", "lstIncrement", 0, Act::KeyDown, 0, 1, 1);
    add("increment: from code", "lstIncrement", 0, Act::SetListIndex, 4, 1, 4);
    add("increment: from code, same row", "lstIncrement", 4, Act::SetListIndex, 4, 1, 4);
    // Setting index -1 clears the selection without a run. Setting the already selected row 4 from
    // code still runs the handler once.
    add("increment: from code, no row", "lstIncrement", 4, Act::SetListIndex, -1, 0, -1);
    add("character: mouse on the first row", "lstChar", -1, Act::Mouse, 0, 1, 0);
    add("character: mouse on a new row", "lstChar", 0, Act::Mouse, 1, 1, 1);
    add("character: mouse on the selected row", "lstChar", 1, Act::Mouse, 1, 1, 1);
    add("character: mouse below the rows", "lstChar", 0, Act::MouseBelowRows, 0, 0, 0);
    add("character: right button, none selected", "lstChar", -1, Act::RightMouse, 0, 0, -1);
    add("character: middle button on a new row", "lstChar", 0, Act::MiddleMouse, 1, 0, 0);
    add("character: Down", "lstChar", 0, Act::KeyDown, 0, 1, 1);
    add("character: from code", "lstChar", -1, Act::SetListIndex, 1, 1, 1);
    // Focus alone only makes row 0 current. The selection stays -1 and no handler runs.
    add("character: focus in", "lstChar", -1, Act::FocusIn, 0, 0, -1);
    add("weapon: mouse on a new row", "lstWeapon", -1, Act::Mouse, 3, 1, 3);
    add("weapon: mouse on the selected row", "lstWeapon", 3, Act::Mouse, 3, 1, 3);
    add("weapon: right button on a new row", "lstWeapon", 3, Act::RightMouse, 5, 0, 3);
    add("weapon: right double click on a new row", "lstWeapon", 3, Act::RightDoubleClick, 5, 0, 3);
    // Down from the selected row 3 selects row 4 and runs once.
    add("weapon: Down", "lstWeapon", 3, Act::KeyDown, 0, 1, 4);
    add("weapon: from code", "lstWeapon", -1, Act::SetListIndex, 5, 1, 5);
    add("weapon: focus in", "lstWeapon", -1, Act::FocusIn, 0, 0, -1);
    add("equipment: mouse on a new row", "lstEquip", 1, Act::Mouse, 2, 1, 2);
    add("equipment: middle button, none selected", "lstEquip", -1, Act::MiddleMouse, 2, 0, -1);
    add("equipment: focus in", "lstEquip", -1, Act::FocusIn, 0, 0, -1);
}

void TestLists::clickHandlerRuns()
{
    QFETCH(QString, list);
    QFETCH(int, selectedBefore);
    QFETCH(int, act);
    QFETCH(int, row);
    QFETCH(int, runs);
    QFETCH(int, selectedAfter);
    GameBuilder game;
    game.name(0, "Alpha").name(1, "Bravo");
    const auto window = open(game);
    if (!window)
        return;
    Edit1& w = window->w;
    QVERIFY(activate(w));
    // The data's list column is an objectName, so a name that matches no child fails here instead
    // of running on a null box.
    auto* box = w.findChild<ClickList*>(list);
    QVERIFY(box);
    // The starting selection is made before the counter exists, so it is not counted. The
    // comparison then confirms the starting state, including -1 for none.
    if (selectedBefore >= 0)
        box->setListIndex(selectedBefore);
    QCOMPARE(box->listIndex(), selectedBefore);
    ClickCounter clicks(box);
    // A marker text. The window's handler writes the message line, so any other text at the end
    // means it ran.
    w.Labelmsg->setText("before");

    // Centre of row r in viewport coordinates, which is where QTest delivers the mouse events.
    const auto rowCentre = [&](int r) { return box->visualItemRect(box->item(r)).center(); };
    switch (Act(act)) {
    case Act::Mouse:
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, rowCentre(row));
        break;
    case Act::CtrlMouse:
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(row));
        break;
    case Act::RightMouse:
        QTest::mouseClick(box->viewport(), Qt::RightButton, {}, rowCentre(row));
        break;
    case Act::MiddleMouse:
        QTest::mouseClick(box->viewport(), Qt::MiddleButton, {}, rowCentre(row));
        break;
    case Act::RightDoubleClick:
        QTest::mouseDClick(box->viewport(), Qt::RightButton, {}, rowCentre(row));
        break;
    case Act::MouseBelowRows: {
        // Aims 4 pixels below the last row. The guard fails the case if that point is outside the
        // viewport or still on a row, because the click would then not land on empty space.
        const QRect last = box->visualItemRect(box->item(box->count() - 1));
        const QPoint below(last.center().x(), last.bottom() + 4);
        QVERIFY2(box->viewport()->rect().contains(below) && !box->itemAt(below), "no room below the rows");
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, below);
        break;
    }
    case Act::KeyDown:
        // Key events go to the focused widget, so the list gets focus before Down is sent.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        break;
    case Act::SetListIndex:
        box->setListIndex(row);
        break;
    case Act::FocusIn:
        // Focus first moves to Text1 so that the list gets a fresh focus-in with a tab reason.
        // QTRY_COMPARE waits for focus to arrive. The current row then becomes 0 although nothing
        // is selected.
        w.Text1->setFocus();
        box->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), box);
        QCOMPARE(box->currentRow(), 0);
        break;
    }

    QCOMPARE(clicks.count, runs);
    QCOMPARE(box->listIndex(), selectedAfter);
    // The window's own handler ran exactly when the signal did: it writes the message line.
    QCOMPARE(w.Labelmsg->text() != "before", runs > 0);
}

QTEST_MAIN(TestLists)
#include "test_lists.moc"
