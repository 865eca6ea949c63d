/*
 * Applies the editor's "+", "-", max, zero and steal commands to the game image and to the two
 * point totals that the caller passes by reference. Each rule tests first, then writes both the
 * image and the totals, so a refusal leaves everything as it was. Stat rules move pointsToUse and
 * pointsNeeded together, and item counts move only pointsToUse. The steal rule refills pointsToUse
 * from middle-name characters. weaponTypeLine sorts weapon-list rows into four groups by fixed row
 * ranges.
 */
#include "Rules.h"

#include "document/Layout.h"
#include "document/Names.h"

namespace {

// The ceiling for each stat. pointsNeededFor also uses it, as 4 × 100 = 400.
constexpr int kStatLimit = 100;
constexpr int kCountLimit = 255;
// Tested after each byte, so the gain can pass 100 by up to one byte's worth. For example, a gain
// of 98 followed by a '9' ends at 107.
constexpr int kStealStop = 100;
// A name byte above '0' credits its distance from it. 'A', which is 65, gives 65 − 48 = 17. Bytes
// at or below '0' are left as they are.
constexpr int kZero = '0';

} // namespace

std::size_t statPosition(int slot, Stat stat)
{
    switch (stat) {
    case Stat::Reactions: return layout::slotPosition(slot, layout::kReactionsOffset);
    case Stat::Accuracy: return layout::slotPosition(slot, layout::kAccuracyOffset);
    case Stat::Stealth: return layout::slotPosition(slot, layout::kStealthOffset);
    case Stat::Special: return layout::slotPosition(slot, layout::kSpecialOffset);
    }
    // Reached only by a value outside the four enumerators.
    return 0;
}

std::array<int, 4> readStats(const GameData& game, int slot)
{
    std::array<int, 4> stats{};
    for (std::size_t i = 0; i < kStats.size(); ++i)
        stats[i] = game.at(statPosition(slot, kStats[i]));
    return stats;
}

int pointsNeededFor(const std::array<int, 4>& stats)
{
    // Stats 80, 90, 100 and 70 sum to 340, giving 400 − 340 = 60.
    return 4 * kStatLimit - (stats[0] + stats[1] + stats[2] + stats[3]);
}

Step raiseStat(GameData& game, int slot, Stat stat, int increment, int& pointsToUse, int& pointsNeeded)
{
    if (pointsToUse < increment)
        return {};
    const std::size_t position = statPosition(slot, stat);
    const int value = game.at(position) + increment;
    // A stat at 95 with an increment of 10 would reach 105, so it is refused before anything is
    // written or spent.
    if (value > kStatLimit)
        return {};
    game.set(position, value);
    pointsToUse -= increment;
    pointsNeeded -= increment;
    return {true, value};
}

Step lowerStat(GameData& game, int slot, Stat stat, int increment, int& pointsToUse, int& pointsNeeded)
{
    const std::size_t position = statPosition(slot, stat);
    const int current = game.at(position);
    // The stat must stay at 1 or more. A stat of 10 with an increment of 10 is refused, while 11
    // goes down to 1.
    if (current <= increment)
        return {};
    const int value = current - increment;
    game.set(position, value);
    pointsToUse += increment;
    pointsNeeded += increment;
    return {true, value};
}

MaxResult maxStats(GameData& game, int slot, int& pointsToUse, int& pointsNeeded)
{
    // pointsNeeded is taken as the caller keeps it and is not recomputed from the image.
    if (pointsNeeded == 0)
        return MaxResult::NothingNeeded;
    if (pointsNeeded > pointsToUse)
        return MaxResult::NotEnoughPoints;
    pointsToUse -= pointsNeeded;
    pointsNeeded = 0;
    for (Stat stat : kStats)
        game.set(statPosition(slot, stat), kStatLimit);
    return MaxResult::Maxed;
}

int stealNamePoints(GameData& game, int& pointsToUse)
{
    const int start = pointsToUse;
    // Walks each slot's middle name byte by byte. A slot whose first byte is not a name byte ends
    // the whole steal, not just that slot. A non-name byte later in the name moves on to the next
    // slot.
    for (int slot = 0; slot < layout::kSlotCount; ++slot) {
        const std::size_t first = layout::slotPosition(slot, layout::kMiddleNameOffset);
        for (std::size_t i = 0; i < layout::kNameFieldLength; ++i) {
            const int b = game.at(first + i);
            if (!IsNameByte(b)) {
                if (i == 0)
                    return pointsToUse - start;
                break;
            }
            if (b > kZero) {
                pointsToUse += b - kZero;
                game.set(first + i, kZero);
            }
            if (pointsToUse - start > kStealStop)
                return pointsToUse - start;
        }
    }
    return pointsToUse - start;
}

std::string stealMessage(int gain)
{
    return "Middle names were changed to (Zero's) giving " + std::to_string(gain) + " points to use.";
}

Step raiseCount(GameData& game, std::size_t position, int increment, int& pointsToUse)
{
    if (pointsToUse < increment)
        return {};
    const int value = game.at(position) + increment;
    if (value > kCountLimit)
        return {};
    game.set(position, value);
    pointsToUse -= increment;
    return {true, value};
}

Step lowerCount(GameData& game, std::size_t position, int increment, int& pointsToUse)
{
    const int current = game.at(position);
    // Unlike stats, a count may be lowered to 0: a count of 5 with an increment of 5 leaves 0 and
    // refunds 5.
    if (current < increment)
        return {};
    const int value = current - increment;
    game.set(position, value);
    pointsToUse += increment;
    return {true, value};
}

int zeroCount(GameData& game, std::size_t position, int& pointsToUse)
{
    // Refunds the whole count, so pointsToUse can rise by up to 255 at once.
    const int cleared = game.at(position);
    game.set(position, 0);
    pointsToUse += cleared;
    return cleared;
}

const char* weaponTypeLine(int row)
{
    // Each test on its own, as the list has always made them: row -1 reads "Handgun".
    const char* line = "";
    // Against WeaponItems, rows 0 to 10 run from the Colt 45 to Uzi Ammo, rows 11 to 32 from the
    // Remmington to G11 Ammo, rows 33 to 46 from the M79 to Rail Gun Ammo, and rows 47 to 55 from
    // the M72 to AutoCannon Ammo. Row 56 and above match no test and return "".
    if (row < 11)
        line = "Handgun";
    if (row > 10 && row < 33)
        line = "Rifle";
    if (row > 32 && row < 47)
        line = "Heavy";
    if (row > 46 && row < 56)
        line = "Support";
    return line;
}
