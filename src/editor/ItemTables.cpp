/*
 * Maps each row of the editor's weapon and equipment lists to the 1-based position of that item's
 * count in the game image, and gives the captions shown for a weapon row. A row index is the only
 * link: the selected row of a list indexes WeaponItems or EquipItems, and the same weapon row
 * indexes WeaponDetails. The two tables therefore must keep the same length and row order.
 * IncrementSteps turns the selected row of the increment list into the amount each "+" or "-"
 * moves.
 */
#include "ItemTables.h"

#include "document/Layout.h"

namespace {

// Short names keep each table row on one line. The argument is the item's step in the layout, not
// its list row; the two part ways as the table goes on, as with AK47 at row 19, which uses
// weapon(10).
constexpr std::size_t weapon(int step) { return layout::weaponCountPosition(step); }
// Ammunition and equipment counts both come from supply steps, so one family of positions serves
// both tables. Supply steps skip numbers between rows, for example AK47 Ammo uses 11 right after
// Uzi Ammo's 5, so a new row needs its step taken from the layout rather than counted on from its
// neighbour.
constexpr std::size_t supply(int step) { return layout::supplyCountPosition(step); }

} // namespace

// Row order is list order: the list's selected row is the table's row.
const std::array<ItemRow, 56> WeaponItems = {{
    {"Colt 45 - ", weapon(0)},
    {"Beretta - ", weapon(1)},
    {"Beretta Ammo - ", supply(1)},
    {"Desert Eagle - ", weapon(2)},
    {"Desert Eagle Ammo - ", supply(2)},
    {"Browning - ", weapon(3)},
    {"Browning Ammo - ", supply(3)},
    {"Ingram - ", weapon(4)},
    {"Ingram Ammo - ", supply(4)},
    {"Uzi - ", weapon(5)},
    {"Uzi Ammo - ", supply(5)},
    {"Remmington - ", weapon(6)},
    {"Remmington Ammo - ", supply(6)},
    {"SPAS - ", weapon(7)},
    {"SPAS Ammo - ", supply(7)},
    {"Jackhammer - ", weapon(8)},
    {"Jackhammer Ammo - ", supply(8)},
    {"M60E3 - ", weapon(9)},
    {"M60E3 Ammo - ", supply(9)},
    {"AK47 - ", weapon(10)},
    {"AK47 Ammo - ", supply(11)},
    {"MP5A3 - ", weapon(11)},
    {"MP5A3 Ammo - ", supply(13)},
    {"HK G41 - ", weapon(12)},
    {"HK G41 Ammo - ", supply(14)},
    {"MA6 L7 - ", weapon(13)},
    {"MA6 L7 Ammo - ", supply(15)},
    {"M4 - ", weapon(14)},
    {"M4 Ammo - ", supply(17)},
    {"*SA80 - ", weapon(15)},
    {"SA80 Ammo - ", supply(18)},
    {"G11 - ", weapon(16)},
    {"G11 Ammo - ", supply(19)},
    {"M79 - ", weapon(17)},
    {"M79 Grenade - ", supply(20)},
    {"M79 IN Grenade - ", supply(21)},
    {"*M174 - ", weapon(18)},
    {"M174 Grenade Mag - ", supply(22)},
    {"M174 HE Grenade Mag - ", supply(23)},
    {"*Sniper - ", weapon(19)},
    {"Sniper Ammo - ", supply(24)},
    {"Flame Thrower - ", weapon(20)},
    {"Flame Thrower Ammo - ", supply(25)},
    {"Mini Gun - ", weapon(21)},
    {"Mini Gun Ammo - ", supply(26)},
    {"*Rail Gun - ", weapon(22)},
    {"Rail Gun Ammo - ", supply(27)},
    {"M72 - ", weapon(23)},
    {"M2Atlas - ", weapon(24)},
    {"M2Atlas HE Ammo - ", supply(29)},
    {"M2Atlas IN Ammo - ", supply(30)},
    {"RPG7 - ", weapon(25)},
    {"RPG7 Ammo - ", supply(31)},
    {"M-47 Dragon - ", weapon(26)},
    {"AutoCannon - ", weapon(31)},
    {"AutoCannon Ammo - ", supply(34)},
}};

// Every equipment count is a supply position, and the steps are not contiguous: rows 12 to 14 use
// steps 47, 49 and 53. The list has 27 rows, 0 to 26; any other row gives rowPosition 0.
const std::array<ItemRow, 27> EquipItems = {{
    {"Stun Grenade - ", supply(34)},
    {"PRB Grenade - ", supply(35)},
    {"L2A1 - ", supply(36)},
    {"Flak Jacket - ", supply(37)},
    {"Kevlar Body Armor - ", supply(38)},
    {"Thermal Body Armor - ", supply(39)},
    {"Stealth Suit - ", supply(40)},
    {"Reactive Armor - ", supply(41)},
    {"M18A1 Claymore - ", supply(42)},
    {"Gel Explosive - ", supply(43)},
    {"Proximity Mine - ", supply(44)},
    {"Remote Detonator - ", supply(45)},
    {"Video Beacon - ", supply(47)},
    {"Motion Scanner - ", supply(49)},
    {"Adrenalizer - ", supply(53)},
    {"Steroid Pack - ", supply(54)},
    {"Medi Quik - ", supply(55)},
    {"Medi Pak - ", supply(56)},
    {"Limpet Mine - ", supply(57)},
    {"Gel Detonator - ", supply(72)},
    {"Ice Grenade - ", supply(150)},
    {"Sonic Grenade - ", supply(151)},
    {"Pheromone Marker - ", supply(152)},
    {"The Thumper - ", supply(153)},
    {"The Flipper - ", supply(154)},
    {"Passive Beacon - ", supply(155)},
    {"Infrared Beacon - ", supply(156)},
}};

// Indexed by the same row as WeaponItems: the trailing numbers are those rows, and the fields run
// rate of fire, clip, range, damage, size, note, in the struct's order. Ammunition rows are all
// empty, so choosing one blanks every caption. A weapon row may also leave a single field empty,
// as the G11 does for clip and the Flame Thrower for range, and that label then shows nothing.
const std::array<WeaponDetail, 56> WeaponDetails = {{
    {"Rate of Fire:2", "Clip:7", "Range:8", "Damage:8", "Size:0", "Unlimited Ammo"}, // 0 Colt 45
    {"Rate of Fire:3", "Clip:15", "Range:8", "Damage:16", "Size:1", "Silencer"}, // 1 Beretta
    {"", "", "", "", "", ""}, // 2 Beretta Ammo
    {"Rate of Fire:3", "Clip:9", "Range:8", "Damage:25", "Size:1", ""}, // 3 Desert Eagle
    {"", "", "", "", "", ""}, // 4 Desert Eagle Ammo
    {"Rate of Fire:3", "Clip:9", "Range:8", "Damage:16", "Size:1", ""}, // 5 Browning
    {"", "", "", "", "", ""}, // 6 Browning Ammo
    {"Rate of Fire:14", "Clip:32", "Range:8", "Damage:4", "Size:3", ""}, // 7 Ingram
    {"", "", "", "", "", ""}, // 8 Ingram Ammo
    {"Rate of Fire:10", "Clip:40", "Range:8", "Damage:6", "Size:3", ""}, // 9 Uzi
    {"", "", "", "", "", ""}, // 10 Uzi Ammo
    {"Rate of Fire:1", "Clip:8", "Range:8", "Damage:30", "Size:4", "Low Noise"}, // 11 Remmington
    {"", "", "", "", "", ""}, // 12 Remmington Ammo
    {"Rate of Fire:2", "Clip:8", "Range:8", "Damage:35", "Size:3", ""}, // 13 SPAS
    {"", "", "", "", "", ""}, // 14 SPAS Ammo
    {"Rate of Fire:4", "Clip:40", "Range:12", "Damage:40", "Size:4", ""}, // 15 Jackhammer
    {"", "", "", "", "", ""}, // 16 Jackhammer Ammo
    {"Rate of Fire:20", "Clip:100", "Range:12", "Damage:12-14", "Size:8", ""}, // 17 M60E3
    {"", "", "", "", "", ""}, // 18 M60E3 Ammo
    {"Rate of Fire:8", "Clip:30", "Range:12", "Damage:7", "Size:4", ""}, // 19 AK47
    {"", "", "", "", "", ""}, // 20 AK47 Ammo
    {"Rate of Fire:15", "Clip:30", "Range:12", "Damage:6", "Size:4", ""}, // 21 MP5A3
    {"", "", "", "", "", ""}, // 22 MP5A3 Ammo
    {"Rate of Fire:15", "Clip:20", "Range:12", "Damage:10", "Size:4", ""}, // 23 HK G41
    {"", "", "", "", "", ""}, // 24 HK G41 Ammo
    {"Rate of Fire:20", "Clip:100", "Range:12", "Damage:14-16", "Size:6", "Easy Handling"}, // 25 MA6 L7
    {"", "", "", "", "", ""}, // 26 MA6 L7 Ammo
    {"Rate of Fire:14", "Clip:30", "Range:12", "Damage:5", "Size:4", ""}, // 27 M4
    {"", "", "", "", "", ""}, // 28 M4 Ammo
    {"Rate of Fire:16", "Clip:30", "Range:12", "Damage:10", "Size:3", ""}, // 29 *SA80
    {"", "", "", "", "", ""}, // 30 SA80 Ammo
    {"Rate of Fire:20", "", "Range:12", "Damage:5", "Size:3", ""}, // 31 G11
    {"", "", "", "", "", ""}, // 32 G11 Ammo
    {"Rate of Fire:1", "Clip:1", "Range:18", "Damage:60", "Size:5", ""}, // 33 M79
    {"", "", "", "", "", ""}, // 34 M79 Grenade
    {"", "", "", "", "", ""}, // 35 M79 IN Grenade
    {"Rate of Fire:2", "Clip:12", "Range:18", "Damage:80", "Size:8", ""}, // 36 *M174
    {"", "", "", "", "", ""}, // 37 M174 Grenade Mag
    {"", "", "", "", "", ""}, // 38 M174 HE Grenade Mag
    {"Rate of Fire:1", "Clip:8", "Range:18", "Damage:35", "Size:3", ""}, // 39 *Sniper
    {"", "", "", "", "", ""}, // 40 Sniper Ammo
    {"Rate of Fire:1", "Clip:20", "", "Damage:45", "Size:8", ""}, // 41 Flame Thrower
    {"", "", "", "", "", ""}, // 42 Flame Thrower Ammo
    {"Rate of Fire:255", "Clip:200", "Range:12", "Damage:18", "Size:8", ""}, // 43 Mini Gun
    {"", "", "", "", "", ""}, // 44 Mini Gun Ammo
    {"Rate of Fire:1", "Clip:10", "Range:12", "Damage:200", "Size:5", ""}, // 45 *Rail Gun
    {"", "", "", "", "", ""}, // 46 Rail Gun Ammo
    {"Rate of Fire:1", "Clip:1", "Range:18", "Damage:500", "Size:4", "One use"}, // 47 M72
    {"Rate of Fire:1", "Clip:1", "Range:18", "Damage:360", "Size:5", ""}, // 48 M2Atlas
    {"", "", "", "", "", ""}, // 49 M2Atlas HE Ammo
    {"", "", "", "", "", ""}, // 50 M2Atlas IN Ammo
    {"Rate of Fire:1", "Clip:1", "Range:18", "Damage:50", "Size:5", ""}, // 51 RPG7
    {"", "", "", "", "", ""}, // 52 RPG7 Ammo
    {"Rate of Fire:1", "Clip:1", "Range:18", "Damage:500", "Size:4", "One use"}, // 53 M-47 Dragon
    {"", "", "", "", "", ""}, // 54 AutoCannon
    {"", "", "", "", "", ""}, // 55 AutoCannon Ammo
}};

// Row 3 of the increment list gives 10, and row 0 gives 1. Any row outside 0 to 5 gives 0, and the
// rules do not refuse 0. With 0, raiseStat passes both of its tests and reports done with the
// value unchanged, while lowerStat refuses only a stat already at 0 or below.
int IncrementSteps(int row)
{
    // The entries run in the increment list's row order, so a row added to that list needs its
    // amount added here at the same index.
    constexpr std::array<int, 6> steps = {1, 2, 5, 10, 25, 50};
    // The bounds test comes before the cast. Without it, -1, the value for no selection, would
    // become a huge size_t index.
    return row >= 0 && row < static_cast<int>(steps.size()) ? steps[static_cast<std::size_t>(row)] : 0;
}
