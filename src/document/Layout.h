#pragma once

#include <array>
#include <cstddef>

// Where everything the editor knows lies in a saved game. Nothing else in the file
// is read or written: there is no header, signature or checksum to honour.
namespace layout {

// Character slots: slot k starts at file offset 135k.
inline constexpr int kSlotCount = 20;
inline constexpr std::size_t kSlotSize = 135;

// Offsets inside a slot.
inline constexpr std::size_t kReactionsOffset = 8;
inline constexpr std::size_t kAccuracyOffset = 12;
inline constexpr std::size_t kStealthOffset = 16;
inline constexpr std::size_t kSpecialOffset = 32;
inline constexpr std::size_t kCharNameOffset = 36;
inline constexpr std::size_t kMiddleNameOffset = 66;
inline constexpr std::size_t kNameFieldLength = 21;

// The two runs of item counts: steps of 4 bytes whose first byte is one count.
inline constexpr std::size_t kWeaponCountsOffset = 19014;
inline constexpr std::size_t kSupplyCountsOffset = 20038;
inline constexpr std::size_t kCountStepSize = 4;

// The steps of each run that hold counts; every other byte of the runs is left alone.
inline constexpr std::array<int, 28> kWeaponStepsUsed = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 31};
inline constexpr std::array<int, 54> kSupplyStepsUsed = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 29, 30, 31,
    34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 47, 49, 53, 54, 55, 56, 57, 72,
    150, 151, 152, 153, 154, 155, 156};

// The highest count lies at position 20663, so no shorter file can be edited.
inline constexpr std::size_t kSmallestLoadableLength = 20663;

// Far above any saved game; a larger file is refused before any of it is read.
inline constexpr std::size_t kLargestLoadableLength = 64u << 20;

// 1-based position of a byte at `offset` inside character slot `slot`.
constexpr std::size_t slotPosition(int slot, std::size_t offset)
{
    return kSlotSize * static_cast<std::size_t>(slot) + offset + 1;
}

constexpr std::size_t weaponCountPosition(int step)
{
    return kWeaponCountsOffset + kCountStepSize * static_cast<std::size_t>(step) + 1;
}

constexpr std::size_t supplyCountPosition(int step)
{
    return kSupplyCountsOffset + kCountStepSize * static_cast<std::size_t>(step) + 1;
}

// Whether the byte at a 1-based position is one of the counts the editor shows.
constexpr bool isUsedCountPosition(std::size_t position)
{
    for (int step : kWeaponStepsUsed)
        if (weaponCountPosition(step) == position)
            return true;
    for (int step : kSupplyStepsUsed)
        if (supplyCountPosition(step) == position)
            return true;
    return false;
}

static_assert(supplyCountPosition(156) == kSmallestLoadableLength);

} // namespace layout
