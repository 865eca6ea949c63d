// The editor window's item commands, driven through its real lists and buttons:
// weapon and equipment selection, the weapon details and the counts.

#include "support/EditorSession.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// Count bytes, as file offsets.
constexpr std::size_t weaponStep(int k) { return 19014 + 4 * static_cast<std::size_t>(k); }
// Equipment-family counts start at 20038 and sit 4 bytes apart, so supplyStep(1) is 20042 and
// supplyStep(39) is 20194. List rows do not map to steps in order: equipment row 26 reads
// supplyStep(156), which is 20662.
constexpr std::size_t supplyStep(int j) { return 20038 + 4 * static_cast<std::size_t>(j); }
// 20038 + 4 * 34 = 20174. Because both lists display this one byte, sharedCount checks that a
// change made through either list reaches the other.
constexpr std::size_t kShared = supplyStep(34); // weapon row 55 and equipment row 0

// Every fixture has one character, whose middle name pays for `points`.
GameBuilder gameWithPoints(int points)
{
    GameBuilder game;
    // Only slot 0 is named. The points become usable only after the test calls s.gain with the
    // same amount; countCommand checks that PointsToUse then equals it.
    game.name(0, "Alpha").middleName(0, middleFor(points));
    return game;
}

// True when every button's enabled state equals `enabled`. The loop stops at the first mismatch,
// and an empty list yields true.
bool allEnabled(const QList<QPushButton*>& buttons, bool enabled)
{
    for (QPushButton* b : buttons)
        if (b->isEnabled() != enabled)
            return false;
    return true;
}

// Exact Labelmsg texts. They are compared as whole strings, so any change of wording in the editor
// must be made here too.
const QString kWeaponSelected = "Now that you have selected a weapon, you can change their quantity.";
const QString kEquipSelected = "Now that you have selected equipment, you can change their quantity.";
const QString kWeaponZeroed = "Weapon was zero'ed. Press Refresh to see changes.";
const QString kEquipZeroed = "Equipment was zero'ed. Press Refresh to see changes.";
const QString kIncrement = "This is the Increment amount for when you add or subtract from things below.";

} // namespace

// Each slot builds its own game image and EditorSession, so slots share no state. QtTest pairs
// each data-driven slot with the `_data` function of the same name.
class TestEdit1Items : public QObject {
    Q_OBJECT
private slots:
    void weaponSelection_data();
    void weaponSelection();
    void equipmentSelection();
    void sharedCount_data();
    void sharedCount();
    void incrementIsReadAtEachClick();
    void countCommand_data();
    void countCommand();
    void refreshDisablesItemButtons();
};

// ---- Selection ------------------------------------------------------------

void TestEdit1Items::weaponSelection_data()
{
    // `row` indexes lstWeapon and `offset` is the byte its count is read from. The mapping is not
    // in row order: row 2 reads supplyStep(1), row 17 weaponStep(9) and row 55 the shared supply
    // byte.
    QTest::addColumn<int>("row");
    QTest::addColumn<std::size_t>("offset");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("texts"); // type line, then the six detail lines

    // Row 0 fills all seven lines, which is why weaponSelection selects it before the row under
    // test.
    QTest::newRow("0 Colt 45") << 0 << weaponStep(0) << 12
                               << QStringList{"Handgun", "Rate of Fire:2", "Clip:7", "Range:8",
                                              "Damage:8", "Size:0", "Unlimited Ammo"};
    // Ammunition rows show only the type line. The six detail lines must come back empty after row
    // 0 filled them.
    QTest::newRow("2 Beretta Ammo") << 2 << supplyStep(1) << 7 << QStringList{"Handgun", "", "", "", "", "", ""};
    QTest::newRow("17 M60E3") << 17 << weaponStep(9) << 1
                              << QStringList{"Rifle", "Rate of Fire:20", "Clip:100", "Range:12",
                                             "Damage:12-14", "Size:8", ""};
    // A weapon with no clip leaves that line blank while the lines around it stay filled.
    QTest::newRow("31 G11, no clip") << 31 << weaponStep(16) << 3
                                     << QStringList{"Rifle", "Rate of Fire:20", "", "Range:12", "Damage:5",
                                                    "Size:3", ""};
    QTest::newRow("41 Flame Thrower, no range") << 41 << weaponStep(20) << 4
                                                << QStringList{"Heavy", "Rate of Fire:1", "Clip:20", "",
                                                               "Damage:45", "Size:8", ""};
    // 255 is the largest value a count byte can hold. The label must show it as "255", not as a
    // signed value.
    QTest::newRow("43 Mini Gun, count 255") << 43 << weaponStep(21) << 255
                                            << QStringList{"Heavy", "Rate of Fire:255", "Clip:200", "Range:12",
                                                           "Damage:18", "Size:8", ""};
    // A count of 0 still counts as a selection: the label shows "0" and the buttons are enabled.
    QTest::newRow("53 M-47 Dragon, count 0") << 53 << weaponStep(26) << 0
                                             << QStringList{"Support", "Rate of Fire:1", "Clip:1", "Range:18",
                                                            "Damage:500", "Size:4", "One use"};
    // weaponStep(31) is the last weapon step that weaponSelection fills with 100 + k.
    QTest::newRow("54 AutoCannon") << 54 << weaponStep(31) << 9 << QStringList{"Support", "", "", "", "", "", ""};
    // The last weapon row reads its count from the supply block.
    QTest::newRow("55 AutoCannon Ammo") << 55 << kShared << 40 << QStringList{"Support", "", "", "", "", "", ""};
}

void TestEdit1Items::weaponSelection()
{
    QFETCH(int, row);
    QFETCH(std::size_t, offset);
    QFETCH(int, count);
    QFETCH(QStringList, texts);

    // Neighbouring steps hold other counts, so reading the wrong byte shows.
    GameBuilder game;
    game.name(0, "Alpha");
    // Weapon steps get 100 to 131 and the first 40 supply steps get 150 to 189. None of the cases'
    // counts (0 to 40 and 255) falls in those ranges, so a read from a neighbouring step fails the
    // comparison.
    for (int k = 0; k < 32; ++k)
        game.weaponCount(k, static_cast<std::uint8_t>(100 + k));
    for (int j = 0; j < 40; ++j)
        game.supplyCount(j, static_cast<std::uint8_t>(150 + j));
    // This is written after the fill so that it overwrites the filled value at the case's offset,
    // including kShared.
    game.byte(offset, static_cast<std::uint8_t>(count));
    EditorSession s(game);
    Edit1& w = *s.w;
    // Before any selection the weapon buttons and Save are disabled.
    QVERIFY(allEnabled(weaponButtons(w), false));
    QVERIFY(!w.cmdSave1->isEnabled());

    // Row 0 fills every detail line; the row after it must clear what it lacks.
    QVERIFY(selectRow(w.lstWeapon, 0));
    QVERIFY(selectRow(w.lstWeapon, row));

    QCOMPARE(detailTexts(w), texts);
    QCOMPARE(w.lblWeapon->text(), QString::number(count));
    QVERIFY(allEnabled(weaponButtons(w), true));
    QVERIFY(w.cmdSave1->isEnabled());
    QCOMPARE(w.Labelmsg->text(), kWeaponSelected);
    // Selecting a weapon leaves the equipment family as it was after load: label "0" and buttons
    // disabled.
    QCOMPARE(w.lblEquipment->text(), "0");
    QVERIFY(allEnabled(equipButtons(w), false));
    // No points were gained in this fixture, so the points label stays "0" and no beep is
    // expected.
    QCOMPARE(w.lblPoints->text(), "0");
    QCOMPARE(s.platform.beeps, 0);
}

void TestEdit1Items::equipmentSelection()
{
    GameBuilder game;
    game.name(0, "Alpha");
    // Equipment rows 2, 3 and 26 read supply steps 36, 37 and 156, so each row shows a distinct
    // count.
    game.supplyCount(36, 11).supplyCount(37, 22).supplyCount(156, 33);
    EditorSession s(game);
    Edit1& w = *s.w;
    QVERIFY(allEnabled(equipButtons(w), false));
    QVERIFY(!w.cmdSave1->isEnabled());

    QVERIFY(selectRow(w.lstEquip, 3));

    QCOMPARE(w.lblEquipment->text(), "22");
    QVERIFY(allEnabled(equipButtons(w), true));
    QVERIFY(w.cmdSave1->isEnabled());
    QCOMPARE(w.Labelmsg->text(), kEquipSelected);
    // An equipment selection enables only its own family's buttons.
    QVERIFY(allEnabled(weaponButtons(w), false));
    QCOMPARE(w.lblWeapon->text(), "0");

    // Equipment has no details: the weapon's stay as they were.
    QVERIFY(selectRow(w.lstWeapon, 0));
    const QStringList weaponDetails = detailTexts(w);
    // Selecting equipment after a weapon leaves the weapon buttons enabled as well as the detail
    // lines.
    QVERIFY(selectRow(w.lstEquip, 26));
    QCOMPARE(w.lblEquipment->text(), "33");
    QCOMPARE(detailTexts(w), weaponDetails);
    QVERIFY(allEnabled(weaponButtons(w), true));
    // Row 2 is the neighbour of row 3, which showed 22; it must show its own count, 11.
    QVERIFY(selectRow(w.lstEquip, 2));
    QCOMPARE(w.lblEquipment->text(), "11");
}

// ---- Counts ---------------------------------------------------------------

void TestEdit1Items::sharedCount_data()
{
    QTest::addColumn<bool>("viaEquipment");
    QTest::newRow("changed through the equipment row") << true;
    QTest::newRow("changed through the weapon row") << false;
}

void TestEdit1Items::sharedCount()
{
    QFETCH(bool, viaEquipment);

    // The game has 20 points, enough for exactly two "+" clicks of 5.
    GameBuilder game = gameWithPoints(20);
    game.supplyCount(34, 40);
    EditorSession s(game);
    Edit1& w = *s.w;
    s.gain(20);
    // Increment row 2 is a step of 5, as the counts below show (40 to 45 to 50).
    QVERIFY(selectRow(w.lstIncrement, 2));
    // Row text is the item name, "- ", a space and the count, which gives the two spaces before
    // the number.
    QCOMPARE(w.lstWeapon->item(55)->text(), "AutoCannon Ammo -  40");
    QCOMPARE(w.lstEquip->item(0)->text(), "Stun Grenade -  40");

    // The direction is chosen per data row, so both lists take a turn as the one changed first.
    ClickList* changed = viaEquipment ? w.lstEquip : w.lstWeapon;
    ClickList* other = viaEquipment ? w.lstWeapon : w.lstEquip;
    const int changedRow = viaEquipment ? 0 : 55;
    const int otherRow = viaEquipment ? 55 : 0;
    QPushButton* changedPlus = viaEquipment ? w.cmdEquipPlus : w.cmdWeapPlus;
    QPushButton* otherPlus = viaEquipment ? w.cmdWeapPlus : w.cmdEquipPlus;
    QLabel* changedCount = viaEquipment ? w.lblEquipment : w.lblWeapon;
    QLabel* otherCount = viaEquipment ? w.lblWeapon : w.lblEquipment;

    // The other row is selected first, so its label shows the count from before.
    QVERIFY(selectRow(other, otherRow));
    QCOMPARE(otherCount->text(), "40");
    QVERIFY(selectRow(changed, changedRow));
    // 40 + 5 = 45, costing 5 of the 20 points.
    click(changedPlus);
    QCOMPARE(changedCount->text(), "45");
    QCOMPARE(otherCount->text(), "40");
    // s.image reads the game image itself, so this checks the byte and not just the label.
    QCOMPARE(s.image(kShared), 45);

    // A "+" on the other family starts from the byte, not from its stale label.
    click(otherPlus);
    // 45 + 5 = 50, and two clicks of 5 leave 20 − 10 = 10 points.
    QCOMPARE(otherCount->text(), "50");
    QCOMPARE(s.image(kShared), 50);
    QCOMPARE(w.lblPoints->text(), "10");

    // Reselecting a row reads the byte again, so both labels agree at 50.
    QVERIFY(selectRow(changed, changedRow));
    QCOMPARE(changedCount->text(), "50");
    QVERIFY(selectRow(other, otherRow));
    QCOMPARE(otherCount->text(), "50");

    // The rows keep their text until a refresh.
    QCOMPARE(w.lstWeapon->item(55)->text(), "AutoCannon Ammo -  40");
    QCOMPARE(w.lstEquip->item(0)->text(), "Stun Grenade -  40");
    click(w.cmdRefresh);
    QCOMPARE(w.lstWeapon->item(55)->text(), "AutoCannon Ammo -  50");
    QCOMPARE(w.lstEquip->item(0)->text(), "Stun Grenade -  50");
}

void TestEdit1Items::incrementIsReadAtEachClick()
{
    // 100 points are enough for every click below.
    GameBuilder game = gameWithPoints(100);
    // Weapon row 2 reads supplyStep(1), so this sets its count to 7.
    game.supplyCount(1, 7);
    EditorSession s(game);
    Edit1& w = *s.w;
    s.gain(100);
    // After load the increment list sits on row 0, a step of 1: 7 + 1 = 8 and 100 − 1 = 99.
    QCOMPARE(w.lstIncrement->listIndex(), 0);
    QVERIFY(selectRow(w.lstWeapon, 2));

    click(w.cmdWeapPlus);
    QCOMPARE(w.lblWeapon->text(), "8");
    QCOMPARE(w.lblPoints->text(), "99");

    // Row 3 is a step of 10. Selecting it changes the message but not the weapon count.
    QVERIFY(selectRow(w.lstIncrement, 3));
    QCOMPARE(w.Labelmsg->text(), kIncrement);
    QCOMPARE(w.lblWeapon->text(), "8");
    // 8 + 10 = 18, and 99 − 10 = 89.
    click(w.cmdWeapPlus);
    QCOMPARE(w.lblWeapon->text(), "18");
    QCOMPARE(w.lblPoints->text(), "89");
    QCOMPARE(w.Labelmsg->text(), kIncrement);

    // The index is set directly rather than through a click. The next "−" must still use the new
    // step, 5.
    w.lstIncrement->setListIndex(2);
    // 18 − 5 = 13, and the 5 points are given back: 89 + 5 = 94.
    click(w.cmdWeapMinus);
    QCOMPARE(w.lblWeapon->text(), "13");
    QCOMPARE(w.lblPoints->text(), "94");
    QCOMPARE(s.image(supplyStep(1)), 13);
}

enum class Family { Weapon, Equipment };
enum class Command { Plus, Minus, Zero };
// Needed so QTest columns can hold these enums.
Q_DECLARE_METATYPE(Family)
Q_DECLARE_METATYPE(Command)

void TestEdit1Items::countCommand_data()
{
    QTest::addColumn<Family>("family");
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("incrementRow");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("countAfter"); // == count and pointsAfter == points when refused
    QTest::addColumn<int>("pointsAfter");

    // One case per row, without the family. countCommand_data runs each case once per family.
    struct Case {
        const char* name;
        Command command;
        int incrementRow, count, points, countAfter, pointsAfter;
    };
    // Increment rows 0, 2, 3, 4 and 5 are steps of 1, 5, 10, 25 and 50. "+" costs the step and is
    // refused if the points fall short or the count would pass 255 (253 + 5 = 258). "−" refunds
    // the step and is refused below 0 (3 − 5). Zero refunds the whole count: 2 + 40 = 42.
    const Case cases[] = {
        {"+ with exactly the points", Command::Plus, 2, 10, 5, 15, 0},
        {"+ one point short", Command::Plus, 2, 10, 4, 10, 4},
        {"+ to exactly 255", Command::Plus, 2, 250, 5, 255, 0},
        {"+ past 255", Command::Plus, 2, 253, 10, 253, 10},
        {"+ at 255", Command::Plus, 0, 255, 10, 255, 10},
        {"+ from 0 by 50", Command::Plus, 5, 0, 60, 50, 10},
        {"- down to 0", Command::Minus, 3, 10, 0, 0, 10},
        {"- below the increment", Command::Minus, 2, 3, 0, 3, 0},
        {"- from 255 by 25", Command::Minus, 4, 255, 7, 230, 32},
        {"- at 0", Command::Minus, 0, 0, 0, 0, 0},
        {"Zero on 3", Command::Zero, 2, 3, 0, 0, 3},
        {"Zero on a loaded 40", Command::Zero, 0, 40, 2, 0, 42},
        {"Zero on 0", Command::Zero, 0, 0, 0, 0, 0},
    };
    // 13 cases for each of the two families gives 26 data rows.
    for (const Family family : {Family::Weapon, Family::Equipment})
        for (const Case& c : cases)
            QTest::addRow("%s: %s", family == Family::Weapon ? "weapon" : "equipment", c.name)
                << family << c.command << c.incrementRow << c.count << c.points << c.countAfter << c.pointsAfter;
}

void TestEdit1Items::countCommand()
{
    QFETCH(Family, family);
    QFETCH(Command, command);
    QFETCH(int, incrementRow);
    QFETCH(int, count);
    QFETCH(int, points);
    QFETCH(int, countAfter);
    QFETCH(int, pointsAfter);

    const bool weapon = family == Family::Weapon;
    // Weapon row 2 and equipment row 5 are plain counts whose bytes differ from the shared one.
    const int row = weapon ? 2 : 5; // "Beretta Ammo - " and "Thermal Body Armor - "
    // The two offsets are 20042 and 20194.
    const std::size_t offset = weapon ? supplyStep(1) : supplyStep(39);
    const QString prefix = weapon ? "Beretta Ammo - " : "Thermal Body Armor - ";
    GameBuilder game = gameWithPoints(points);
    game.byte(offset, static_cast<std::uint8_t>(count));
    // The shared byte is 77, so the other family's label shows 77. The test then checks it is
    // unchanged after the command.
    game.supplyCount(34, 77); // the shared count, which neither family touches here
    EditorSession s(game);
    Edit1& w = *s.w;
    s.gain(points);
    // gain must leave PointsToUse equal to the fixture's points before any command runs.
    QCOMPARE(w.PointsToUse, points);

    // Both families have a row selected: a command must stay within its own.
    ClickList* list = weapon ? w.lstWeapon : w.lstEquip;
    QLabel* countLabel = weapon ? w.lblWeapon : w.lblEquipment;
    QLabel* otherLabel = weapon ? w.lblEquipment : w.lblWeapon;
    // The other family is selected first, on the row holding the shared byte, so both families
    // have a live selection.
    QVERIFY(selectRow(weapon ? w.lstEquip : w.lstWeapon, weapon ? 0 : 55));
    QVERIFY(selectRow(list, row));
    QVERIFY(selectRow(w.lstIncrement, incrementRow));
    // This is captured after the increment was chosen. Every command except Zero must leave the
    // message as it is.
    const QString message = w.Labelmsg->text();
    // Snapshot of the whole image; below, only the byte at `offset` may differ from it.
    const std::vector<std::uint8_t> before = w.GameData.bytes();
    const QString rowText = list->item(row)->text();
    // After load the row shows the fixture's count, in the two-space format.
    QCOMPARE(rowText, prefix + " " + QString::number(count));

    QPushButton* button = nullptr;
    switch (command) {
    case Command::Plus: button = weapon ? w.cmdWeapPlus : w.cmdEquipPlus; break;
    case Command::Minus: button = weapon ? w.cmdWeapMinus : w.cmdEquipMinus; break;
    case Command::Zero: button = weapon ? w.cmdWeapZero : w.cmdEquipZero; break;
    }
    click(button);

    // A refused command leaves the image unchanged, because then countAfter equals count.
    std::vector<std::uint8_t> expected = before;
    expected[offset] = static_cast<std::uint8_t>(countAfter);
    QCOMPARE(w.GameData.bytes(), expected);
    QCOMPARE(countLabel->text(), QString::number(countAfter));
    QCOMPARE(w.lblPoints->text(), QString::number(pointsAfter));
    QCOMPARE(w.PointsToUse, pointsAfter);
    QCOMPARE(otherLabel->text(), "77");
    // Only Zero replaces the message, with a text that depends on the family.
    if (command == Command::Zero)
        QCOMPARE(w.Labelmsg->text(), weapon ? kWeaponZeroed : kEquipZeroed);
    else
        QCOMPARE(w.Labelmsg->text(), message);
    QCOMPARE(s.platform.beeps, 0);
    // Both families stay enabled after every command, refused ones included.
    QVERIFY(allEnabled(weaponButtons(w), true));
    QVERIFY(allEnabled(equipButtons(w), true));

    // The row shows the new count only after a refresh.
    QCOMPARE(list->item(row)->text(), rowText);
    // Refresh rebuilds the rows from the bytes and leaves the points unchanged.
    click(w.cmdRefresh);
    QCOMPARE(list->item(row)->text(), prefix + " " + QString::number(countAfter));
    QCOMPARE(w.lblPoints->text(), QString::number(pointsAfter));
}

void TestEdit1Items::refreshDisablesItemButtons()
{
    GameBuilder game = gameWithPoints(50);
    // Weapon row 0 reads weaponStep(0) and equipment row 1 reads supplyStep(35).
    game.weaponCount(0, 12).supplyCount(35, 8);
    EditorSession s(game);
    Edit1& w = *s.w;
    s.gain(50);
    QVERIFY(selectRow(w.lstWeapon, 0));
    QVERIFY(selectRow(w.lstEquip, 1));
    QCOMPARE(w.lblWeapon->text(), "12");
    QCOMPARE(w.lblEquipment->text(), "8");

    click(w.cmdRefresh);

    // After Refresh both selections are gone: buttons disabled, counts "0", detail lines empty,
    // and both lists rebuilt with 56 and 27 rows.
    QVERIFY(allEnabled(weaponButtons(w), false));
    QVERIFY(allEnabled(equipButtons(w), false));
    QCOMPARE(w.lblWeapon->text(), "0");
    QCOMPARE(w.lblEquipment->text(), "0");
    QCOMPARE(detailTexts(w), (QStringList{"", "", "", "", "", "", ""}));
    QCOMPARE(w.lstWeapon->listIndex(), -1);
    QCOMPARE(w.lstEquip->listIndex(), -1);
    QCOMPARE(w.lstWeapon->count(), 56);
    QCOMPARE(w.lstEquip->count(), 27);
    // Save is not disabled by the refresh.
    QVERIFY(w.cmdSave1->isEnabled());
    QCOMPARE(w.Labelmsg->text(), "Weapons and Equipment Refreshed.");

    // The disabled buttons take no click, though the old rows' positions are still known.
    const std::vector<std::uint8_t> before = w.GameData.bytes();
    // Every item button is clicked while disabled. The image, points, counts and message must all
    // stay as they were.
    for (QPushButton* b : weaponButtons(w) + equipButtons(w))
        click(b);
    QCOMPARE(w.GameData.bytes(), before);
    QCOMPARE(w.lblPoints->text(), "50");
    QCOMPARE(w.lblWeapon->text(), "0");
    QCOMPARE(w.lblEquipment->text(), "0");
    QCOMPARE(w.Labelmsg->text(), "Weapons and Equipment Refreshed.");

    // Selecting again enables one family at a time.
    QVERIFY(selectRow(w.lstEquip, 1));
    QVERIFY(allEnabled(equipButtons(w), true));
    QVERIFY(allEnabled(weaponButtons(w), false));
    QCOMPARE(w.lblEquipment->text(), "8");
    // The increment is still row 0 (step 1), so 8 + 1 = 9 and 50 − 1 = 49.
    click(w.cmdEquipPlus);
    QCOMPARE(w.lblEquipment->text(), "9");
    QCOMPARE(w.lblPoints->text(), "49");
}

// Generates main, which creates the application object and runs every slot of this class.
QTEST_MAIN(TestEdit1Items)
#include "test_edit1_items.moc"
