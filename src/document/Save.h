#pragma once

#include "FileOps.h"
#include "GameData.h"

#include <cstdint>
#include <string>
#include <vector>

// The backup's path: in the game's own folder, the game's name less its last three
// characters (not bytes), then "bak". A name of fewer than three characters keeps
// them all, so the backup never reaches out of the folder.
std::string backupPathFor(const std::string& gamePath);

// What a save writes: the image with its last two bytes made CR LF. On the shortest
// files those two bytes overlap the last count, which keeps its value.
std::vector<std::uint8_t> savedBytes(const GameData& game);

struct SaveResult {
    bool saved = false;
    std::string backupPath;
    // Why it was not saved: one sentence for the player, naming the system's reason
    // where there is one and saying what became of the game file.
    std::string reason;
};

// Writes the image under `gamePath` (through any symbolic links, to the file they
// end at) and `loaded` under the backup's name. The game, its folders and its backup
// are worked on by the spellings their folders list, which on a disk that ignores
// case may not be the ones chosen; refused where a folder lists several. Refused, with nothing on disk changed, unless the game
// file still holds exactly `loaded`; checked again just before the new bytes take
// the game's name. At every instant a whole copy of the game lies under its own
// name; on any failure the game file is as it was (or as another program wrote it
// meanwhile), and no temporary file of this save is left behind. Those an
// interrupted earlier save of the same name left are removed once the game has passed
// the first check, where the folder can be listed, unless a running save may still be
// using them: changed within the last minute, or locked.
SaveResult saveGame(const GameData& game, const std::vector<std::uint8_t>& loaded, const std::string& gamePath,
                    FileOps& ops);
SaveResult saveGame(const GameData& game, const std::vector<std::uint8_t>& loaded, const std::string& gamePath);
