#pragma once

#include "GameData.h"

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// The loaded path less its last three characters, then "bak".
std::string backupPathFor(const std::string& gamePath);

// What a save writes: the image with its last two bytes made CR LF. On the shortest
// files those two bytes overlap the last count, which keeps its value.
std::vector<std::uint8_t> savedBytes(const GameData& game);

// The file operations a save makes, so tests can make any of them fail.
// Each returns what its POSIX namesake returns and leaves errno set on failure.
class FileOps {
public:
    virtual ~FileOps() = default;
    virtual int stat(const std::string& path, struct stat* info);
    virtual int createTemp(std::string& pathTemplate); // mkstemp
    virtual int chmod(int fd, mode_t mode);
    virtual int write(int fd, const std::uint8_t* data, std::size_t size); // all or -1
    virtual int readFile(const std::string& path, std::vector<std::uint8_t>& bytes);
    virtual int sync(int fd);
    virtual int close(int fd);
    virtual int link(const std::string& from, const std::string& to);
    virtual int rename(const std::string& from, const std::string& to);
    virtual int unlink(const std::string& path);
    virtual int syncFolder(const std::string& folder);
};

struct SaveResult {
    bool saved = false;
    std::string backupPath;
    std::string reason; // why it was not saved, as the end of a sentence
};

// Writes the image under `gamePath` after the file there has become the backup.
// At every instant a whole copy of the game lies under its own name; on any failure
// the game file is as it was and no temporary file is left behind.
SaveResult saveGame(const GameData& game, const std::string& gamePath, FileOps& ops);
SaveResult saveGame(const GameData& game, const std::string& gamePath);
