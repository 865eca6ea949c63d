/*
 * Reads names from character slots and gathers them into the roster, one row per slot holding a
 * name of two or more bytes.
 */
#include "Names.h"

#include "Layout.h"

std::string readNameField(const GameData& game, std::size_t firstPosition)
{
    std::string name;
    for (std::size_t i = 0; i < layout::kNameFieldLength; ++i) {
        const int b = game.at(firstPosition + i);
        if (!IsNameByte(b))
            break;
        name.push_back(static_cast<char>(b));
    }
    return name;
}

std::vector<RosterRow> buildRoster(const GameData& game)
{
    std::vector<RosterRow> rows;
    for (int slot = 0; slot < layout::kSlotCount; ++slot) {
        // Slot 1's name starts at position 135 + 36 + 1 = 172.
        const std::string name = readNameField(game, layout::slotPosition(slot, layout::kCharNameOffset));
        if (name.empty())
            break;
        if (name.size() >= 2)
            rows.push_back({name, slot});
    }
    return rows;
}
