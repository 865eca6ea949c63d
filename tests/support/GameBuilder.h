#pragma once

#include "document/GameData.h"

#include <QString>
#include <cstdint>
#include <string_view>
#include <vector>

// Makes saved games for tests, writing at the file format's literal offsets
// (not the program's constants, so that a wrong constant is caught).
// A new game is all zero bytes: no names, no middle names, no counts.
class GameBuilder {
public:
    explicit GameBuilder(std::size_t length = 21000);

    // Fills every byte with (offset * 7 + 3) mod 256, so every value occurs.
    GameBuilder& pattern();
    GameBuilder& byte(std::size_t offset, std::uint8_t value);
    // A name field is written as given and, if shorter than 21 bytes, ended by a 0.
    GameBuilder& name(int slot, std::string_view text);
    GameBuilder& middleName(int slot, std::string_view text);
    GameBuilder& stats(int slot, int reactions, int accuracy, int stealth, int special);
    GameBuilder& weaponCount(int step, std::uint8_t value);
    GameBuilder& supplyCount(int step, std::uint8_t value);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    GameData game() const { return GameData(bytes_); }
    // Writes the game to `path`, replacing any file there.
    void writeTo(const QString& path) const;

private:
    GameBuilder& field(std::size_t offset, std::string_view text);
    std::vector<std::uint8_t> bytes_;
};

// Writes a whole file, replacing any file there; a test cannot go on without it.
void writeBytes(const QString& path, const std::vector<std::uint8_t>& bytes);
// Reads a whole file; empty if it cannot be read.
std::vector<std::uint8_t> readBytes(const QString& path);

// The loaded bytes with the last two made CR LF, as a save writes them for files
// longer than the last count.
std::vector<std::uint8_t> withCrLf(std::vector<std::uint8_t> bytes);
