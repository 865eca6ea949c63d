#pragma once

#include "GameData.h"

#include <string>
#include <vector>

// A byte belongs to a name when it is a space, digit, punctuation mark or letter up to "z".
constexpr bool IsNameByte(int b)
{
    return b >= 32 && b <= 122;
}

// The name held by the 21-byte field starting at `firstPosition`: the run of name
// bytes from its first byte, ended by any other byte or by the end of the field.
std::string readNameField(const GameData& game, std::size_t firstPosition);

// One row of the character list and the slot its name came from.
struct RosterRow {
    std::string name;
    int slot = 0;
};

// The characters, in slot order. A slot whose name is empty ends the roster;
// a one-character name is skipped and the following slots are still read.
std::vector<RosterRow> buildRoster(const GameData& game);
