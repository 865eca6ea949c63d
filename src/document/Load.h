#pragma once

#include "GameData.h"

#include <string>

class FileOps;

enum class LoadError { None, CannotOpen, CannotRead, TooShort, TooLarge, NoMemory };

struct LoadResult {
    LoadError error = LoadError::None;
    GameData game;            // filled only when error is None
    std::vector<std::uint8_t> loaded; // the same bytes, kept as read for the save
    std::size_t length = 0;   // the file's length, when it could be found
    int systemError = 0;      // errno of a failed open or read
};

// Reads the whole file at `path`, by the spelling the disk lists, into an image. A
// file shorter than the smallest loadable length is refused, as the editor reads
// counts up to that position, and so is one larger than the largest or too large for
// the memory there is.
LoadResult loadGame(const std::string& path);
// The same, finding the file through `ops`.
LoadResult loadGame(const std::string& path, FileOps& ops);

// A plain sentence naming the file and why it could not be loaded.
std::string describeLoadError(const LoadResult& result, const std::string& path);
