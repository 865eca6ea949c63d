#pragma once

#include "GameData.h"

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// The backup's path: in the game's own folder, the game's name less its last three
// characters (not bytes), then "bak". A name of fewer than three characters keeps
// them all, so the backup never reaches out of the folder.
std::string backupPathFor(const std::string& gamePath);

// What a save writes: the image with its last two bytes made CR LF. On the shortest
// files those two bytes overlap the last count, which keeps its value.
std::vector<std::uint8_t> savedBytes(const GameData& game);

// The file operations a save makes, so tests can make any of them fail.
// Each returns what its POSIX namesake returns and leaves errno set on failure.
class FileOps {
public:
    virtual ~FileOps() = default;
    virtual int realPath(const std::string& path, std::string& resolved);
    virtual int lstat(const std::string& path, struct stat* info);
    // An exclusive lock on a file, held until the returned descriptor is closed; -1
    // with EWOULDBLOCK while another save holds it.
    virtual int lockFile(const std::string& path);
    virtual int listFolder(const std::string& folder, std::vector<std::string>& names);
    // At most `limit` bytes from the start of the file.
    virtual int readFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t limit);
    // mkstemp; the new file is then locked as by lockFile until every descriptor of it
    // is closed, where the disk has locks.
    virtual int createTemp(std::string& pathTemplate);
    virtual int duplicate(int fd); // dup
    virtual int chown(int fd, uid_t owner, gid_t group);
    virtual int chmod(int fd, mode_t mode);
    virtual int fstat(int fd, struct stat* info);
    virtual int write(int fd, const std::uint8_t* data, std::size_t size); // all or -1
    virtual int sync(int fd);
    virtual int close(int fd);
    virtual int rename(const std::string& from, const std::string& to);
    virtual int unlink(const std::string& path);
    virtual int syncFolder(const std::string& folder);
};

struct SaveResult {
    bool saved = false;
    std::string backupPath;
    // Why it was not saved: one sentence for the player, naming the system's reason
    // where there is one and saying what became of the game file.
    std::string reason;
};

// Writes the image under `gamePath` (through any symbolic links, to the file they
// end at) and `loaded` under the backup's name. Where the folder can be listed, the
// game is worked on by the spelling the folder lists, which a disk that ignores case
// may not be the one chosen. Refused, with nothing on disk changed, unless the game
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
