#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

struct stat;

// The file operations a load and a save make, so tests can make any of them fail.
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
