#include "FileOps.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

int FileOps::lstat(const std::string& path, struct stat* info) { return ::lstat(path.c_str(), info); }
int FileOps::chown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }
int FileOps::chmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int FileOps::fstat(int fd, struct stat* info) { return ::fstat(fd, info); }
int FileOps::sync(int fd) { return ::fsync(fd); }
int FileOps::close(int fd) { return ::close(fd); }
int FileOps::rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }
int FileOps::unlink(const std::string& path) { return ::unlink(path.c_str()); }

int FileOps::realPath(const std::string& path, std::string& resolved)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return -1;
    resolved = real;
    std::free(real);
    return 0;
}

int FileOps::lockFile(const std::string& path)
{
    // The game file rather than its folder: a folder that may be written and searched
    // but not listed cannot be opened, while a save that can succeed must read the
    // game anyway. Non-blocking, so that a named pipe in the game's place cannot hang.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Another program's lease on the file, not another save: the check says so.
        if (errno == EWOULDBLOCK)
            errno = ENOLCK;
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

int FileOps::createTemp(std::string& pathTemplate)
{
    const int fd = ::mkstemp(pathTemplate.data());
    // Locked at once, so that another save never takes it for a leftover. A disk
    // without locks leaves it unlocked, as it leaves every file.
    if (fd >= 0)
        ::flock(fd, LOCK_EX | LOCK_NB);
    return fd;
}

int FileOps::duplicate(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }

int FileOps::listFolder(const std::string& folder, std::vector<std::string>& names)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return -1;
    names.clear();
    errno = 0;
    while (const dirent* entry = ::readdir(dir))
        names.emplace_back(entry->d_name);
    const int err = errno;
    ::closedir(dir);
    errno = err;
    return err ? -1 : 0;
}

int FileOps::write(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return -1;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

int FileOps::readFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t limit)
{
    // Non-blocking, so that a named pipe put in the game's place cannot hang the save.
    // Closed on every way out, a failed allocation included.
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0)
        return -1;
    bytes.clear();
    std::uint8_t buffer[65536];
    while (bytes.size() < limit) {
        const ssize_t n = ::read(file.fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return 0;
}

int FileOps::syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const int rc = ::fsync(fd);
    ::close(fd);
    return rc;
}
