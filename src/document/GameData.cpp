/*
 * Reads and writes single image bytes, testing each position before indexing.
 */
#include "GameData.h"

#include <cassert>

int GameData::at(std::size_t position) const
{
    assert(contains(position));
    if (!contains(position))
        return 0;
    return bytes_[position - 1];
}

void GameData::set(std::size_t position, int value)
{
    assert(contains(position));
    assert(value >= 0 && value <= 255);
    // Out-of-byte values are dropped, not truncated, in release builds too.
    if (!contains(position) || value < 0 || value > 255)
        return;
    bytes_[position - 1] = static_cast<std::uint8_t>(value);
}
