#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The saved game as a byte image, exactly as long as the file it came from.
// Positions are 1-based: position p is file byte p - 1. Its length never changes;
// edits overwrite one byte in place.
class GameData {
public:
    GameData() = default;
    explicit GameData(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    std::size_t length() const { return bytes_.size(); }
    bool contains(std::size_t position) const { return position >= 1 && position <= bytes_.size(); }

    // A position outside the image is a programming error: it asserts in debug
    // builds and, in any build, reads 0 and writes nothing.
    int at(std::size_t position) const;
    void set(std::size_t position, int value);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};
