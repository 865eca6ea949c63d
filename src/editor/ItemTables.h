#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// One row of the weapon or equipment list: its label and the position of its count.
struct ItemRow {
    std::string_view prefix;   // ends in " - "
    std::size_t position;      // 1-based position of the count byte
};

// What the editor knows of a weapon row. An empty caption leaves its label empty.
struct WeaponDetail {
    std::string_view rateOfFire, clip, range, damage, size, note;
};

extern const std::array<ItemRow, 56> WeaponItems;
extern const std::array<ItemRow, 27> EquipItems;
extern const std::array<WeaponDetail, 56> WeaponDetails;

// The increment chosen by row of the increment list; any other row, -1 included, gives 0.
int IncrementSteps(int row);

// The position of a list row's count, or 0 for a row the table does not have.
template <std::size_t N>
std::size_t rowPosition(const std::array<ItemRow, N>& table, int row)
{
    return row >= 0 && static_cast<std::size_t>(row) < N ? table[static_cast<std::size_t>(row)].position : 0;
}
