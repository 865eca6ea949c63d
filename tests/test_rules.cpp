// The editor's rules and item tables, called directly: no window involved.
// Positions and offsets here are written as literal numbers on purpose, so that
// a wrong constant in the program is caught rather than repeated.

#include "editor/ItemTables.h"
#include "editor/Rules.h"
#include "support/GameBuilder.h"

#include <QtTest>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Converts a table string_view using its size, since the view need not end in a zero byte. Latin-1
// maps each byte to one character.
QString text(std::string_view view)
{
    return QString::fromLatin1(view.data(), static_cast<qsizetype>(view.size()));
}

// File offsets at which two images differ.
std::vector<std::size_t> differingOffsets(const GameData& before, const GameData& after)
{
    // Compares only up to the shorter image's length, so a change in size alone gives no offsets.
    // Every test here compares an image with a copy of itself.
    std::vector<std::size_t> offsets;
    const auto& a = before.bytes();
    const auto& b = after.bytes();
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            offsets.push_back(i);
    return offsets;
}

// The 21 bytes of a slot's middle-name field, read at the file format's offset.
QByteArray middleNameField(const GameData& game, int slot)
{
    const auto& bytes = game.bytes();
    // Each of the 20 slots is 135 bytes long and the field starts 66 bytes in. For example, slot
    // 2's field covers offsets 336 to 356.
    const std::size_t first = 135 * static_cast<std::size_t>(slot) + 66;
    return QByteArray(reinterpret_cast<const char*>(bytes.data() + first), 21);
}

// What a middle-name field written by GameBuilder holds: the text, then zero bytes.
QByteArray paddedField(const QByteArray& name)
{
    QByteArray field = name;
    // Expects name to be at most 21 bytes. "Cy" gets 19 zero bytes after it.
    field.append(QByteArray(21 - name.size(), '\0'));
    return field;
}

bool insideMiddleName(std::size_t offset)
{
    // 2700 is 20 slots of 135 bytes. Within a slot the field runs from byte 66 to 86, so offset
    // 87, just after slot 0's field, is outside.
    return offset < 2700 && offset % 135 >= 66 && offset % 135 <= 86;
}

// Slot offsets of Reactions, Accuracy, Stealth and Special.
constexpr std::array<std::size_t, 4> kStatSlotOffsets = {8, 12, 16, 32};

// Position is one-based: one more than the file offset of the row's count byte, as the position -
// 1 in countStep shows.
struct LiteralRow {
    const char* prefix;
    int position;
};

// The two item tables as the saved-game format lays them out.
const LiteralRow kWeaponRows[56] = {
    {"Colt 45 - ", 19015},          {"Beretta - ", 19019},           {"Beretta Ammo - ", 20043},
    {"Desert Eagle - ", 19023},     {"Desert Eagle Ammo - ", 20047}, {"Browning - ", 19027},
    {"Browning Ammo - ", 20051},    {"Ingram - ", 19031},            {"Ingram Ammo - ", 20055},
    {"Uzi - ", 19035},              {"Uzi Ammo - ", 20059},          {"Remmington - ", 19039},
    {"Remmington Ammo - ", 20063},  {"SPAS - ", 19043},              {"SPAS Ammo - ", 20067},
    {"Jackhammer - ", 19047},       {"Jackhammer Ammo - ", 20071},   {"M60E3 - ", 19051},
    {"M60E3 Ammo - ", 20075},       {"AK47 - ", 19055},              {"AK47 Ammo - ", 20083},
    {"MP5A3 - ", 19059},            {"MP5A3 Ammo - ", 20091},        {"HK G41 - ", 19063},
    {"HK G41 Ammo - ", 20095},      {"MA6 L7 - ", 19067},            {"MA6 L7 Ammo - ", 20099},
    {"M4 - ", 19071},               {"M4 Ammo - ", 20107},           {"*SA80 - ", 19075},
    {"SA80 Ammo - ", 20111},        {"G11 - ", 19079},               {"G11 Ammo - ", 20115},
    {"M79 - ", 19083},              {"M79 Grenade - ", 20119},       {"M79 IN Grenade - ", 20123},
    {"*M174 - ", 19087},            {"M174 Grenade Mag - ", 20127},  {"M174 HE Grenade Mag - ", 20131},
    {"*Sniper - ", 19091},          {"Sniper Ammo - ", 20135},       {"Flame Thrower - ", 19095},
    {"Flame Thrower Ammo - ", 20139}, {"Mini Gun - ", 19099},        {"Mini Gun Ammo - ", 20143},
    {"*Rail Gun - ", 19103},        {"Rail Gun Ammo - ", 20147},     {"M72 - ", 19107},
    {"M2Atlas - ", 19111},          {"M2Atlas HE Ammo - ", 20155},   {"M2Atlas IN Ammo - ", 20159},
    {"RPG7 - ", 19115},             {"RPG7 Ammo - ", 20163},         {"M-47 Dragon - ", 19119},
    {"AutoCannon - ", 19139},       {"AutoCannon Ammo - ", 20175},
};

// Row 0's position, 20175, is also weapon row 55's. starredPrefixesAndShape checks that this is
// the only shared position.
const LiteralRow kEquipRows[27] = {
    {"Stun Grenade - ", 20175},       {"PRB Grenade - ", 20179},       {"L2A1 - ", 20183},
    {"Flak Jacket - ", 20187},        {"Kevlar Body Armor - ", 20191}, {"Thermal Body Armor - ", 20195},
    {"Stealth Suit - ", 20199},       {"Reactive Armor - ", 20203},    {"M18A1 Claymore - ", 20207},
    {"Gel Explosive - ", 20211},      {"Proximity Mine - ", 20215},    {"Remote Detonator - ", 20219},
    {"Video Beacon - ", 20227},       {"Motion Scanner - ", 20235},    {"Adrenalizer - ", 20251},
    {"Steroid Pack - ", 20255},       {"Medi Quik - ", 20259},         {"Medi Pak - ", 20263},
    {"Limpet Mine - ", 20267},        {"Gel Detonator - ", 20327},     {"Ice Grenade - ", 20639},
    {"Sonic Grenade - ", 20643},      {"Pheromone Marker - ", 20647},  {"The Thumper - ", 20651},
    {"The Flipper - ", 20655},        {"Passive Beacon - ", 20659},    {"Infrared Beacon - ", 20663},
};

} // namespace

class TestRules : public QObject {
    Q_OBJECT

private slots:
    // Item tables
    void itemRows_data();
    void itemRows();
    void starredPrefixesAndShape();
    void rowPositionOutsideTable();
    void incrementSteps_data();
    void incrementSteps();
    void weaponDetails_data();
    void weaponDetails();
    void weaponDetailCounts();

    // Stats and Max
    void readStatsAndPointsNeeded_data();
    void readStatsAndPointsNeeded();
    void maxStats_data();
    void maxStats();
    void secondMaxDoesNothing();
    void statStep_data();
    void statStep();
    void zeroIncrementChangesNoStat_data();
    void zeroIncrementChangesNoStat();
    void raiseThenLowerRestores();

    // Steal
    void stealOverThreeRuns();
    void stealOneName_data();
    void stealOneName();
    void stealStopsAtEmptyFirstMiddleName();
    void stealPassesOverZeroOnlyName();
    void stealFullFieldEndsAfterItsLastByte();
    void stealWritesOnlyMiddleNames();
    void stealMessageText();

    // Counts
    void countStep_data();
    void countStep();
    void zeroCount_data();
    void zeroCount();
    void zeroIncrementChangesNoCount();
    void sharedCountIsOneByte();
};

// ---------------------------------------------------------------- item tables

// Every row of both item tables: its prefix and the position of its count.
void TestRules::itemRows_data()
{
    // Each generated row is named by list, index and prefix, for example "weapon 29 *SA80 - ".
    QTest::addColumn<bool>("weapon");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("position");
    // Generic so that it takes either literal table. std::size gives its row count, 56 or 27.
    const auto addRows = [](bool weapon, const auto& rows) {
        for (int row = 0; row < static_cast<int>(std::size(rows)); ++row)
            QTest::addRow("%s %d %s", weapon ? "weapon" : "equipment", row, rows[row].prefix)
                << weapon << row << QString::fromLatin1(rows[row].prefix) << rows[row].position;
    };
    addRows(true, kWeaponRows);
    addRows(false, kEquipRows);
}

void TestRules::itemRows()
{
    QFETCH(bool, weapon);
    QFETCH(int, row);
    QFETCH(QString, prefix);
    QFETCH(int, position);
    // Generic so that it takes either program table. Besides the row's own fields, it checks that
    // rowPosition returns the same position for an in-range row.
    const auto check = [&](const auto& table) {
        const ItemRow& item = table[static_cast<std::size_t>(row)];
        QCOMPARE(text(item.prefix), prefix);
        QCOMPARE(item.position, static_cast<std::size_t>(position));
        QCOMPARE(rowPosition(table, row), static_cast<std::size_t>(position));
    };
    if (weapon)
        check(WeaponItems);
    else
        check(EquipItems);
}

void TestRules::starredPrefixesAndShape()
{
    // The starred weapon rows: *SA80, *M174, *Sniper and *Rail Gun.
    const std::set<int> starred = {29, 36, 39, 45};
    for (int row = 0; row < 56; ++row) {
        const QString prefix = text(WeaponItems[static_cast<std::size_t>(row)].prefix);
        QVERIFY2(prefix.endsWith(" - "), qPrintable(prefix));
        QCOMPARE(prefix.startsWith('*'), starred.count(row) == 1);
    }
    for (const ItemRow& item : EquipItems) {
        QVERIFY2(text(item.prefix).endsWith(" - "), qPrintable(text(item.prefix)));
        QVERIFY(!text(item.prefix).startsWith('*'));
    }

    // 83 rows over 82 bytes: only AutoCannon Ammo and Stun Grenade share one.
    std::set<std::size_t> positions;
    for (const ItemRow& item : WeaponItems)
        positions.insert(item.position);
    for (const ItemRow& item : EquipItems)
        positions.insert(item.position);
    QCOMPARE(positions.size(), std::size_t(82));
    QCOMPARE(WeaponItems[55].position, EquipItems[0].position);
}

void TestRules::rowPositionOutsideTable()
{
    // Rows out of range, -1 for no selection or one past the end, give 0. No row uses 0, since the
    // lowest position is 19015. The last two checks are the highest in-range rows.
    QCOMPARE(rowPosition(WeaponItems, -1), std::size_t(0));
    QCOMPARE(rowPosition(WeaponItems, 56), std::size_t(0));
    QCOMPARE(rowPosition(EquipItems, -1), std::size_t(0));
    QCOMPARE(rowPosition(EquipItems, 27), std::size_t(0));
    QCOMPARE(rowPosition(WeaponItems, 55), std::size_t(20175));
    QCOMPARE(rowPosition(EquipItems, 26), std::size_t(20663));
}

void TestRules::incrementSteps_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("increment");
    // Rows 0 to 5 give 1, 2, 5, 10, 25 and 50. No row, and the row after the last, give 0, and the
    // zero-increment tests show that 0 changes nothing.
    QTest::newRow("no row") << -1 << 0;
    QTest::newRow("row 0") << 0 << 1;
    QTest::newRow("row 1") << 1 << 2;
    QTest::newRow("row 2") << 2 << 5;
    QTest::newRow("row 3") << 3 << 10;
    QTest::newRow("row 4") << 4 << 25;
    QTest::newRow("row 5") << 5 << 50;
    QTest::newRow("row 6") << 6 << 0;
}

void TestRules::incrementSteps()
{
    QFETCH(int, row);
    QFETCH(int, increment);
    QCOMPARE(IncrementSteps(row), increment);
}

void TestRules::weaponDetails_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("captions"); // rate, clip, range, damage, size, note

    // Each caption includes its label, as in "Clip:7". An empty string means the row has no such
    // caption, as for ammunition rows and G11's clip.
    QTest::newRow("0 Colt 45") << 0 << "Handgun"
        << QStringList{"Rate of Fire:2", "Clip:7", "Range:8", "Damage:8", "Size:0", "Unlimited Ammo"};
    QTest::newRow("2 Beretta Ammo") << 2 << "Handgun" << QStringList{"", "", "", "", "", ""};
    QTest::newRow("10 last handgun row") << 10 << "Handgun" << QStringList{"", "", "", "", "", ""};
    QTest::newRow("11 first rifle row") << 11 << "Rifle"
        << QStringList{"Rate of Fire:1", "Clip:8", "Range:8", "Damage:30", "Size:4", "Low Noise"};
    QTest::newRow("17 M60E3") << 17 << "Rifle"
        << QStringList{"Rate of Fire:20", "Clip:100", "Range:12", "Damage:12-14", "Size:8", ""};
    QTest::newRow("25 MA6 L7") << 25 << "Rifle"
        << QStringList{"Rate of Fire:20", "Clip:100", "Range:12", "Damage:14-16", "Size:6", "Easy Handling"};
    QTest::newRow("31 G11 no clip") << 31 << "Rifle"
        << QStringList{"Rate of Fire:20", "", "Range:12", "Damage:5", "Size:3", ""};
    QTest::newRow("32 last rifle row") << 32 << "Rifle" << QStringList{"", "", "", "", "", ""};
    QTest::newRow("33 first heavy row") << 33 << "Heavy"
        << QStringList{"Rate of Fire:1", "Clip:1", "Range:18", "Damage:60", "Size:5", ""};
    QTest::newRow("41 Flame Thrower no range") << 41 << "Heavy"
        << QStringList{"Rate of Fire:1", "Clip:20", "", "Damage:45", "Size:8", ""};
    QTest::newRow("43 Mini Gun") << 43 << "Heavy"
        << QStringList{"Rate of Fire:255", "Clip:200", "Range:12", "Damage:18", "Size:8", ""};
    QTest::newRow("46 last heavy row") << 46 << "Heavy" << QStringList{"", "", "", "", "", ""};
    QTest::newRow("47 M72") << 47 << "Support"
        << QStringList{"Rate of Fire:1", "Clip:1", "Range:18", "Damage:500", "Size:4", "One use"};
    QTest::newRow("54 AutoCannon type only") << 54 << "Support" << QStringList{"", "", "", "", "", ""};
    QTest::newRow("55 AutoCannon Ammo") << 55 << "Support" << QStringList{"", "", "", "", "", ""};
    // No row selected: the type tests still run, and there is no detail entry.
    QTest::newRow("-1 no row") << -1 << "Handgun" << QStringList{};
    // Past the list, weaponTypeLine gives an empty type.
    QTest::newRow("56 past the list") << 56 << "" << QStringList{};
}

void TestRules::weaponDetails()
{
    QFETCH(int, row);
    QFETCH(QString, type);
    QFETCH(QStringList, captions);

    // The type line depends on the row number alone, so it is checked for every case, out-of-range
    // rows included, before any detail entry is looked up.
    QCOMPARE(QString::fromLatin1(weaponTypeLine(row)), type);
    // An empty caption list marks a row outside WeaponDetails, so the table is never indexed for
    // it.
    if (captions.isEmpty()) {
        QVERIFY(row < 0 || static_cast<std::size_t>(row) >= WeaponDetails.size());
        return;
    }
    const WeaponDetail& d = WeaponDetails[static_cast<std::size_t>(row)];
    const QStringList actual = {text(d.rateOfFire), text(d.clip), text(d.range),
                                text(d.damage), text(d.size), text(d.note)};
    QCOMPARE(actual, captions);
}

void TestRules::weaponDetailCounts()
{
    // One detail entry per weapon row: 27 of them have a rate of fire and 6 have a note.
    QCOMPARE(WeaponDetails.size(), std::size_t(56));
    int withDetails = 0;
    int withNote = 0;
    // Matching "Ammo" or "Grenade" also catches rows such as "M79 IN Grenade - " and "M174 HE
    // Grenade Mag - ". Those rows get no rate, damage or note, though the type line still applies
    // to them.
    for (std::size_t row = 0; row < WeaponDetails.size(); ++row) {
        const WeaponDetail& d = WeaponDetails[row];
        if (!d.rateOfFire.empty())
            ++withDetails;
        if (!d.note.empty())
            ++withNote;
        // Ammunition rows carry the type line alone.
        if (text(WeaponItems[row].prefix).contains("Ammo") || text(WeaponItems[row].prefix).contains("Grenade"))
            QVERIFY2(d.rateOfFire.empty() && d.damage.empty() && d.note.empty(),
                     qPrintable(text(WeaponItems[row].prefix)));
    }
    QCOMPARE(withDetails, 27);
    QCOMPARE(withNote, 6);
}

// ------------------------------------------------------------ stats and Max

void TestRules::readStatsAndPointsNeeded_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QList<int>>("stats");
    QTest::addColumn<int>("needed");
    // Points needed is 400 minus the sum of the four stats. 50+60+70+80 = 260 gives 140. A sum
    // over 400 makes it negative: 420 gives -20, and four 255s give -620.
    QTest::newRow("50 60 70 80") << 0 << QList<int>{50, 60, 70, 80} << 140;
    QTest::newRow("all zero") << 4 << QList<int>{0, 0, 0, 0} << 400;
    QTest::newRow("above 400") << 7 << QList<int>{120, 100, 100, 100} << -20;
    QTest::newRow("all 255, slot 19") << 19 << QList<int>{255, 255, 255, 255} << -620;
}

void TestRules::readStatsAndPointsNeeded()
{
    QFETCH(int, slot);
    QFETCH(QList<int>, stats);
    QFETCH(int, needed);
    // Only the slot's four stat bytes are written over the pattern, and readStats has to find them
    // at bytes 8, 12, 16 and 32 of the slot.
    const GameData game = GameBuilder().pattern().stats(slot, stats[0], stats[1], stats[2], stats[3]).game();
    const std::array<int, 4> read = readStats(game, slot);
    QCOMPARE(QList<int>(read.begin(), read.end()), stats);
    QCOMPARE(pointsNeededFor(read), needed);
}

void TestRules::maxStats_data()
{
    QTest::addColumn<QList<int>>("stats");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("pointsAfter");
    QTest::addColumn<int>("neededAfter");
    QTest::addColumn<QList<int>>("statsAfter");

    // With enough points every stat becomes 100 and needed drops to 0. One point short changes
    // nothing. A sum over 400 is brought down to 100 each, and the excess, 20 here, is added to
    // the points.
    QTest::newRow("exactly enough") << QList<int>{50, 60, 70, 80} << 140 << int(MaxResult::Maxed)
                                    << 0 << 0 << QList<int>{100, 100, 100, 100};
    QTest::newRow("one point short") << QList<int>{50, 60, 70, 80} << 139 << int(MaxResult::NotEnoughPoints)
                                     << 139 << 140 << QList<int>{50, 60, 70, 80};
    QTest::newRow("excess paid back") << QList<int>{120, 100, 100, 100} << 0 << int(MaxResult::Maxed)
                                      << 20 << 0 << QList<int>{100, 100, 100, 100};
    // A sum of exactly 400 counts as nothing needed even though the stats are not all 100, and
    // nothing is written.
    QTest::newRow("sum is 400") << QList<int>{150, 50, 100, 100} << 7 << int(MaxResult::NothingNeeded)
                                << 7 << 0 << QList<int>{150, 50, 100, 100};
}

void TestRules::maxStats()
{
    QFETCH(QList<int>, stats);
    QFETCH(int, points);
    QFETCH(int, result);
    QFETCH(int, pointsAfter);
    QFETCH(int, neededAfter);
    QFETCH(QList<int>, statsAfter);

    // A slot in the middle, so a write into a neighbouring slot's stats would show among the
    // differing offsets.
    const int slot = 5;
    GameData game = GameBuilder().pattern().stats(slot, stats[0], stats[1], stats[2], stats[3]).game();
    const GameData before = game;
    int pointsToUse = points;
    // Needed is taken from the file, as the window would have it before pressing Max.
    int pointsNeeded = pointsNeededFor(readStats(game, slot));

    // Written with :: because the member TestRules::maxStats hides the free function of the same
    // name.
    QCOMPARE(int(::maxStats(game, slot, pointsToUse, pointsNeeded)), result);
    QCOMPARE(pointsToUse, pointsAfter);
    QCOMPARE(pointsNeeded, neededAfter);
    const std::array<int, 4> read = readStats(game, slot);
    QCOMPARE(QList<int>(read.begin(), read.end()), statsAfter);
    const std::size_t slotStart = 135 * static_cast<std::size_t>(slot);
    for (std::size_t offset : differingOffsets(before, game)) {
        // The offset >= slotStart test comes first so that the unsigned subtraction never wraps.
        // Any changed byte other than the slot's four stats fails the test.
        const bool isStat = offset >= slotStart
            && std::find(kStatSlotOffsets.begin(), kStatSlotOffsets.end(), offset - slotStart) != kStatSlotOffsets.end();
        QVERIFY2(isStat, qPrintable(QString("byte at offset %1 changed").arg(offset)));
    }
}

void TestRules::secondMaxDoesNothing()
{
    GameData game = GameBuilder().pattern().stats(2, 50, 60, 70, 80).game();
    // 200 points pay the 140 needed and leave 60. The second call finds needed at 0 and returns
    // NothingNeeded without touching points or bytes.
    int pointsToUse = 200;
    int pointsNeeded = 140;
    QCOMPARE(::maxStats(game, 2, pointsToUse, pointsNeeded), MaxResult::Maxed);
    QCOMPARE(pointsToUse, 60);

    const GameData afterFirst = game;
    QCOMPARE(::maxStats(game, 2, pointsToUse, pointsNeeded), MaxResult::NothingNeeded);
    QCOMPARE(pointsToUse, 60);
    QCOMPARE(pointsNeeded, 0);
    QVERIFY(differingOffsets(afterFirst, game).empty());
}

void TestRules::statStep_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("stat"); // index into Reactions, Accuracy, Stealth, Special
    QTest::addColumn<bool>("raise");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("increment");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("done");
    QTest::addColumn<int>("valueAfter");

    //                                      slot stat raise  value inc points done  after
    QTest::newRow("+ points below increment") << 0 << 0 << true << 40 << 5 << 4 << false << 40;
    QTest::newRow("+ points equal increment") << 0 << 0 << true << 40 << 5 << 5 << true << 45;
    QTest::newRow("+ at 100, inc 1") << 3 << 1 << true << 100 << 1 << 50 << false << 100;
    QTest::newRow("+ at 100, inc 50") << 3 << 1 << true << 100 << 50 << 50 << false << 100;
    QTest::newRow("+ 99 inc 2, no partial step") << 1 << 2 << true << 99 << 2 << 50 << false << 99;
    QTest::newRow("+ 50 inc 50 reaches 100") << 1 << 3 << true << 50 << 50 << 50 << true << 100;
    // A lowering must leave at least 1, so 1 - 1 and 10 - 10 are refused while 11 - 10 gives 1. It
    // needs no points and gives them back: 60 - 25 with 0 points leaves 35 and 25 points.
    QTest::newRow("- at 1, inc 1") << 19 << 0 << false << 1 << 1 << 0 << false << 1;
    QTest::newRow("- at 1, inc 50") << 19 << 0 << false << 1 << 50 << 0 << false << 1;
    QTest::newRow("- 10 inc 10 stays") << 8 << 1 << false << 10 << 10 << 0 << false << 10;
    QTest::newRow("- 11 inc 10 gives 1") << 8 << 2 << false << 11 << 10 << 3 << true << 1;
    // 0 and 150 stand for values read from a file. From 0 a raise works but a lowering is refused.
    // 150 may be lowered by 50 to exactly 100 but not raised.
    QTest::newRow("+ from 0 as loaded") << 19 << 3 << true << 0 << 25 << 30 << true << 25;
    QTest::newRow("- from 0 as loaded") << 19 << 3 << false << 0 << 1 << 30 << false << 0;
    QTest::newRow("+ 150 as loaded") << 6 << 0 << true << 150 << 1 << 30 << false << 150;
    QTest::newRow("- 150 inc 50 gives 100") << 6 << 0 << false << 150 << 50 << 30 << true << 100;
    QTest::newRow("- with no points") << 12 << 2 << false << 60 << 25 << 0 << true << 35;
    QTest::newRow("+ slot 19 special") << 19 << 3 << true << 60 << 10 << 10 << true << 70;
}

// Every case runs on a patterned image, so any stray write shows.
void TestRules::statStep()
{
    QFETCH(int, slot);
    QFETCH(int, stat);
    QFETCH(bool, raise);
    QFETCH(int, value);
    QFETCH(int, increment);
    QFETCH(int, points);
    QFETCH(bool, done);
    QFETCH(int, valueAfter);

    std::array<int, 4> stats = {100, 100, 100, 100};
    // Only the tested stat differs from 100, so needed before is simply 100 minus value.
    stats[static_cast<std::size_t>(stat)] = value;
    GameData game = GameBuilder().pattern().stats(slot, stats[0], stats[1], stats[2], stats[3]).game();
    const GameData before = game;
    int pointsToUse = points;
    const int neededBefore = pointsNeededFor(stats);
    int pointsNeeded = neededBefore;

    const Stat which = kStats[static_cast<std::size_t>(stat)];
    const Step step = raise ? raiseStat(game, slot, which, increment, pointsToUse, pointsNeeded)
                            : lowerStat(game, slot, which, increment, pointsToUse, pointsNeeded);

    QCOMPARE(step.done, done);
    // The stat's file offset. For example, slot 12 with Stealth gives 1620 + 16 = 1636.
    const std::size_t offset = 135 * static_cast<std::size_t>(slot) + kStatSlotOffsets[static_cast<std::size_t>(stat)];
    QCOMPARE(int(game.bytes()[offset]), valueAfter);
    if (done)
        QCOMPARE(step.value, valueAfter);

    // Points and needed both move opposite to the stat. In "- 11 inc 10 gives 1" the stat moves
    // -10, so points go from 3 to 13 and needed from 89 to 99. A refused step moves nothing.
    const int moved = valueAfter - value;
    QCOMPARE(pointsToUse, points - moved);
    QCOMPARE(pointsNeeded, neededBefore - moved);
    // The needed value carried by the caller must match needed recomputed from the file.
    QCOMPARE(pointsNeeded, pointsNeededFor(readStats(game, slot)));

    const std::vector<std::size_t> changed = differingOffsets(before, game);
    // A step that is done writes exactly the stat's byte. A refused one writes nothing.
    if (done) {
        QCOMPARE(changed.size(), std::size_t(1));
        QCOMPARE(changed.front(), offset);
    } else {
        QVERIFY(changed.empty());
    }
}

void TestRules::zeroIncrementChangesNoStat_data()
{
    QTest::addColumn<bool>("raise");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("points");
    // Increment 0, which IncrementSteps gives when no row is selected, changes nothing in either
    // direction, whether at 100, with no points, or at 0.
    QTest::newRow("+ on 40") << true << 40 << 10;
    QTest::newRow("+ on 100") << true << 100 << 10;
    QTest::newRow("+ with no points") << true << 40 << 0;
    QTest::newRow("- on 40") << false << 40 << 10;
    QTest::newRow("- on 0") << false << 0 << 10;
}

void TestRules::zeroIncrementChangesNoStat()
{
    QFETCH(bool, raise);
    QFETCH(int, value);
    QFETCH(int, points);
    GameData game = GameBuilder().pattern().stats(9, value, 50, 50, 50).game();
    const GameData before = game;
    int pointsToUse = points;
    int pointsNeeded = pointsNeededFor(readStats(game, 9));
    const int neededBefore = pointsNeeded;

    if (raise)
        raiseStat(game, 9, Stat::Reactions, 0, pointsToUse, pointsNeeded);
    else
        lowerStat(game, 9, Stat::Reactions, 0, pointsToUse, pointsNeeded);

    QCOMPARE(pointsToUse, points);
    QCOMPARE(pointsNeeded, neededBefore);
    QVERIFY(differingOffsets(before, game).empty());
}

void TestRules::raiseThenLowerRestores()
{
    // Stats 30, 0, 0, 0 give needed 370. Raising Reactions by 25 costs 25 points, and lowering it
    // by 25 pays them back.
    GameData game = GameBuilder().stats(0, 30, 0, 0, 0).game();
    int pointsToUse = 50;
    int pointsNeeded = 370;
    QVERIFY(raiseStat(game, 0, Stat::Reactions, 25, pointsToUse, pointsNeeded).done);
    QVERIFY(lowerStat(game, 0, Stat::Reactions, 25, pointsToUse, pointsNeeded).done);
    QCOMPARE(readStats(game, 0)[0], 30);
    QCOMPARE(pointsToUse, 50);
    QCOMPARE(pointsNeeded, 370);

    // From 0 the lowering is refused: the stat keeps the increment.
    QVERIFY(raiseStat(game, 0, Stat::Accuracy, 25, pointsToUse, pointsNeeded).done);
    QVERIFY(!lowerStat(game, 0, Stat::Accuracy, 25, pointsToUse, pointsNeeded).done);
    QCOMPARE(readStats(game, 0)[1], 25);
    QCOMPARE(pointsToUse, 25);
    QCOMPARE(pointsNeeded, 345);
}

// ------------------------------------------------------------------- steal

void TestRules::stealOverThreeRuns()
{
    // Each byte above '0' is worth its code minus '0': "Al" is 17 + 60 = 77, "Bo" 18 + 63 = 81,
    // "Cy" 19 + 73 = 92. A run stops once its gain passes 100, so the first run takes "Al" and
    // "Bo" for 158 and leaves "Cy" to the second.
    GameData game = GameBuilder().middleName(0, "Al").middleName(1, "Bo").middleName(2, "Cy").game();
    int points = 0;

    QCOMPARE(stealNamePoints(game, points), 158);
    QCOMPARE(points, 158);
    // Stolen bytes become '0', and the zero padding after the name stays as it was.
    QCOMPARE(middleNameField(game, 0), paddedField("00"));
    QCOMPARE(middleNameField(game, 1), paddedField("00"));
    QCOMPARE(middleNameField(game, 2), paddedField("Cy"));

    QCOMPARE(stealNamePoints(game, points), 92);
    QCOMPARE(points, 250);
    QCOMPARE(middleNameField(game, 2), paddedField("00"));

    // With every name now zeros, a third run gains 0 and writes nothing.
    const GameData spent = game;
    QCOMPARE(stealNamePoints(game, points), 0);
    QCOMPARE(points, 250);
    QVERIFY(differingOffsets(spent, game).empty());
}

void TestRules::stealOneName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("gain");
    QTest::addColumn<QByteArray>("nameAfter");
    // 'z' is worth 74, so after two of them the run has 148, over 100, and the third stays. 'Z'
    // and 'j' make exactly 100, which is not over, so that run goes on and takes the last 'z' for
    // 174. The limit counts the run's own gain: starting from 250 points it still stops after 148.
    QTest::newRow("zzz stops after 148") << QByteArray("zzz") << 0 << 148 << QByteArray("00z");
    QTest::newRow("Zjz, exactly 100 goes on") << QByteArray("Zjz") << 0 << 174 << QByteArray("000");
    // Blank, hyphen, '/' and '!' are below '0', so they are worth nothing and left as they are.
    // '1' is worth 1.
    QTest::newRow("blank and hyphen kept") << QByteArray(" -1") << 0 << 1 << QByteArray(" -0");
    QTest::newRow("gain counted from 250") << QByteArray("zzz") << 250 << 148 << QByteArray("00z");
    QTest::newRow("punctuation worth nothing") << QByteArray("/0!1") << 9 << 1 << QByteArray("/0!0");
}

void TestRules::stealOneName()
{
    QFETCH(QByteArray, name);
    QFETCH(int, start);
    QFETCH(int, gain);
    QFETCH(QByteArray, nameAfter);
    GameData game = GameBuilder().middleName(0, name.toStdString()).game();
    int points = start;
    QCOMPARE(stealNamePoints(game, points), gain);
    QCOMPARE(points, start + gain);
    QCOMPARE(middleNameField(game, 0), paddedField(nameAfter));
}

void TestRules::stealStopsAtEmptyFirstMiddleName()
{
    // An empty middle name in slot 0 ends the run at once, and slot 1's "Abc" is neither counted
    // nor changed.
    GameData game = GameBuilder().middleName(0, "").middleName(1, "Abc").game();
    const GameData before = game;
    int points = 12;
    QCOMPARE(stealNamePoints(game, points), 0);
    QCOMPARE(points, 12);
    QVERIFY(differingOffsets(before, game).empty());
    QCOMPARE(middleNameField(game, 1), paddedField("Abc"));
}

void TestRules::stealPassesOverZeroOnlyName()
{
    // A name of zeros is worth nothing but does not end the run, which goes on to slot 1's 'A' for
    // 17.
    GameData game = GameBuilder().middleName(0, "000").middleName(1, "A").game();
    int points = 0;
    QCOMPARE(stealNamePoints(game, points), 17);
    QCOMPARE(middleNameField(game, 0), paddedField("000"));
    QCOMPARE(middleNameField(game, 1), paddedField("0"));
}

void TestRules::stealFullFieldEndsAfterItsLastByte()
{
    // Slot 0's middle name fills all 21 bytes and is followed by a name byte
    // that belongs to no name; slot 1 still gets its turn.
    GameData game = GameBuilder()
                        .middleName(0, "111111111111111111111")
                        .byte(87, 'z')
                        .byte(88, 'z')
                        .middleName(1, "A")
                        .game();
    int points = 0;
    // The 21 '1's are worth 21 and 'A' is worth 17. The two 'z' bytes at 87 and 88 would add 148
    // if the run read past the field's last byte at 86.
    QCOMPARE(stealNamePoints(game, points), 21 + 17);
    QCOMPARE(middleNameField(game, 0), QByteArray(21, '0'));
    QCOMPARE(int(game.bytes()[87]), int('z'));
    QCOMPARE(int(game.bytes()[88]), int('z'));
    QCOMPARE(middleNameField(game, 1), paddedField("0"));
}

void TestRules::stealWritesOnlyMiddleNames()
{
    // A patterned image with a middle name in every slot, some filling their
    // whole field, stolen until nothing is left.
    GameBuilder builder(21000);
    // The pattern fills the image first, so any write outside a middle-name field shows among the
    // differing offsets.
    builder.pattern();
    // Every third slot fills all 21 bytes. The others hold "Ab 1-z", in which the blank and the
    // hyphen are worth nothing.
    for (int slot = 0; slot < 20; ++slot)
        builder.middleName(slot, slot % 3 == 0 ? "zyxwvutsrqponmlkjihgf" : "Ab 1-z");
    GameData game = builder.game();
    const GameData before = game;

    // The expected total counts each field byte above '0' and up to 'z' as its code minus '0'.
    // Zero padding adds nothing.
    int expected = 0;
    for (int slot = 0; slot < 20; ++slot)
        for (char c : middleNameField(before, slot))
            if (c > '0' && c <= 'z')
                expected += c - '0';

    int points = 0;
    int total = 0;
    // A run gains at most 174, that is 100 plus one more 'z' at 74, and a gain of 0 marks the end.
    // The 100 runs are only an upper bound on the loop.
    for (int run = 0; run < 100; ++run) {
        const int gain = stealNamePoints(game, points);
        QVERIFY(gain <= 174);
        if (gain == 0)
            break;
        total += gain;
    }
    QCOMPARE(total, expected);
    QCOMPARE(points, expected);

    // Every changed byte lies inside a middle-name field and now holds '0'.
    for (std::size_t offset : differingOffsets(before, game)) {
        QVERIFY2(insideMiddleName(offset), qPrintable(QString("byte at offset %1 changed").arg(offset)));
        QCOMPARE(int(game.bytes()[offset]), int('0'));
    }
    for (int slot = 0; slot < 20; ++slot)
        QCOMPARE(middleNameField(game, slot),
                 slot % 3 == 0 ? QByteArray(21, '0') : paddedField("00 0-0"));
}

void TestRules::stealMessageText()
{
    // The count is printed as it is, with "points" even for 1.
    QCOMPARE(QString::fromStdString(stealMessage(1)),
             QString("Middle names were changed to (Zero's) giving 1 points to use."));
    QCOMPARE(QString::fromStdString(stealMessage(158)),
             QString("Middle names were changed to (Zero's) giving 158 points to use."));
}

// ------------------------------------------------------------------ counts

void TestRules::countStep_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("raise");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("increment");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("done");
    QTest::addColumn<int>("countAfter");

    //                                           position raise  count inc points done  after
    QTest::newRow("+ points equal increment") << 19015 << true << 0 << 5 << 5 << true << 5;
    QTest::newRow("+ points one below") << 19015 << true << 0 << 5 << 4 << false << 0;
    QTest::newRow("+ to exactly 255") << 20663 << true << 250 << 5 << 10 << true << 255;
    QTest::newRow("+ past 255 refused") << 20663 << true << 253 << 5 << 10 << false << 253;
    // A lowering may reach 0, unlike a stat's floor of 1, but may not go below it. It gives points
    // back, so 60 - 50 with no points leaves 10 and 50 points.
    QTest::newRow("- count equal increment") << 19139 << false << 10 << 10 << 0 << true << 0;
    QTest::newRow("- count below increment") << 19139 << false << 3 << 5 << 0 << false << 3;
    QTest::newRow("- with no points") << 20175 << false << 60 << 50 << 0 << true << 10;
    // Position 20175 is the byte shared by AutoCannon Ammo and Stun Grenade.
    QTest::newRow("+ shared byte") << 20175 << true << 7 << 25 << 25 << true << 32;
}

void TestRules::countStep()
{
    QFETCH(int, position);
    QFETCH(bool, raise);
    QFETCH(int, count);
    QFETCH(int, increment);
    QFETCH(int, points);
    QFETCH(bool, done);
    QFETCH(int, countAfter);

    // The rules take the one-based position and change the byte just before it. The pattern around
    // that byte shows any write that is one byte off.
    const std::size_t offset = static_cast<std::size_t>(position) - 1;
    GameData game = GameBuilder().pattern().byte(offset, static_cast<std::uint8_t>(count)).game();
    const GameData before = game;
    int pointsToUse = points;

    const std::size_t at = static_cast<std::size_t>(position);
    const Step step = raise ? raiseCount(game, at, increment, pointsToUse)
                            : lowerCount(game, at, increment, pointsToUse);

    QCOMPARE(step.done, done);
    QCOMPARE(int(game.bytes()[offset]), countAfter);
    if (done)
        QCOMPARE(step.value, countAfter);
    // Points move opposite to the count: raising 0 to 5 with 5 points leaves 0.
    QCOMPARE(pointsToUse, points - (countAfter - count));

    const std::vector<std::size_t> changed = differingOffsets(before, game);
    if (done) {
        QCOMPARE(changed.size(), std::size_t(1));
        QCOMPARE(changed.front(), offset);
    } else {
        QVERIFY(changed.empty());
    }
}

void TestRules::zeroCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("points");
    QTest::newRow("already 0") << 0 << 17;
    QTest::newRow("loaded 40") << 40 << 0;
    QTest::newRow("3, below any increment") << 3 << 5;
    QTest::newRow("255") << 255 << 1;
}

void TestRules::zeroCount()
{
    QFETCH(int, count);
    QFETCH(int, points);
    // Byte 20326 holds Gel Detonator's count, which is at position 20327.
    GameData game = GameBuilder().pattern().byte(20326, static_cast<std::uint8_t>(count)).game();
    const GameData before = game;
    int pointsToUse = points;

    // Written with :: past the member of the same name. Zeroing refunds the whole count whatever
    // its size, so 255 with 1 point gives 256. From 0 it refunds nothing and writes nothing.
    QCOMPARE(::zeroCount(game, 20327, pointsToUse), count);
    QCOMPARE(pointsToUse, points + count);
    QCOMPARE(int(game.bytes()[20326]), 0);
    const std::vector<std::size_t> changed = differingOffsets(before, game);
    QCOMPARE(changed.size(), std::size_t(count == 0 ? 0 : 1));
}

void TestRules::zeroIncrementChangesNoCount()
{
    // One count at 255 and one at 0, the two ends where a step can be refused. With increment 0
    // neither changes and no points move.
    GameData game = GameBuilder().pattern().byte(19014, 255).byte(19018, 0).game();
    const GameData before = game;
    int points = 0;
    raiseCount(game, 19015, 0, points);
    lowerCount(game, 19015, 0, points);
    raiseCount(game, 19019, 0, points);
    lowerCount(game, 19019, 0, points);
    QCOMPARE(points, 0);
    QVERIFY(differingOffsets(before, game).empty());
}

void TestRules::sharedCountIsOneByte()
{
    // The reads that follow expect this to put 10 in the byte both lists share, offset 20174.
    GameData game = GameBuilder().pattern().supplyCount(34, 10).game();
    const GameData before = game;
    int points = 5;

    // Raising by 5 through the equipment row makes the weapon row read 15. Lowering by 2 through
    // the weapon row makes the equipment row read 13. Points go from 5 to 0 to 2, and only offset
    // 20174 differs.
    QVERIFY(raiseCount(game, rowPosition(EquipItems, 0), 5, points).done);
    QCOMPARE(game.at(rowPosition(WeaponItems, 55)), 15);
    QVERIFY(lowerCount(game, rowPosition(WeaponItems, 55), 2, points).done);
    QCOMPARE(game.at(rowPosition(EquipItems, 0)), 13);
    QCOMPARE(points, 2);

    const std::vector<std::size_t> changed = differingOffsets(before, game);
    QCOMPARE(changed.size(), std::size_t(1));
    QCOMPARE(changed.front(), std::size_t(20174));
}

QTEST_APPLESS_MAIN(TestRules)
#include "test_rules.moc"
