#pragma once

#include "document/GameData.h"

#include <array>
#include <cstddef>
#include <string>

// The editor's arithmetic over the image and the points, without any window.

enum class Stat { Reactions, Accuracy, Stealth, Special };
inline constexpr std::array<Stat, 4> kStats = {Stat::Reactions, Stat::Accuracy, Stat::Stealth, Stat::Special};

std::size_t statPosition(int slot, Stat stat);

// The four stats of a slot, in the order Reactions, Accuracy, Stealth, Special.
std::array<int, 4> readStats(const GameData& game, int slot);

// The points that would bring four stats to 100 each; negative when they sum above 400.
int pointsNeededFor(const std::array<int, 4>& stats);

// A "+" or "-": whether it went through and the value it left.
struct Step {
    bool done = false;
    int value = 0;
};

// A raise is paid with the increment and may not pass 100; a lowering refunds it
// and must leave more than 0. Both move pointsNeeded against the stat. Refusals
// change nothing. pointsToUse is never negative: every spend is tested first.
Step raiseStat(GameData& game, int slot, Stat stat, int increment, int& pointsToUse, int& pointsNeeded);
Step lowerStat(GameData& game, int slot, Stat stat, int increment, int& pointsToUse, int& pointsNeeded);

enum class MaxResult { NothingNeeded, NotEnoughPoints, Maxed };

// Brings all four stats to 100, trusting pointsNeeded to be 400 less their sum.
MaxResult maxStats(GameData& game, int slot, int& pointsToUse, int& pointsNeeded);

// Turns middle-name characters into "0" and credits their value; stops once the
// gain passes 100 or at the first empty middle name. Returns the gain.
int stealNamePoints(GameData& game, int& pointsToUse);

// The message line after a steal that gained something.
std::string stealMessage(int gain);

// Item counts: one point per unit each way. A raise past 255 is refused.
Step raiseCount(GameData& game, std::size_t position, int increment, int& pointsToUse);
Step lowerCount(GameData& game, std::size_t position, int increment, int& pointsToUse);
// Returns the count it cleared.
int zeroCount(GameData& game, std::size_t position, int& pointsToUse);

// The weapon list's type line for a row, by the row tests of the weapon list.
const char* weaponTypeLine(int row);
