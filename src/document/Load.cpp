#include "Load.h"

#include "FileOps.h"
#include "Layout.h"
#include "Spelling.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Fd {
    int fd;
    ~Fd() { if (fd >= 0) ::close(fd); }
};

} // namespace

LoadResult loadGame(const std::string& path)
{
    FileOps ops;
    return loadGame(path, ops);
}

LoadResult loadGame(const std::string& path, FileOps& ops)
{
    LoadResult result;
    // By the spelling the disk lists, which the save writes through: some drivers of
    // disks that ignore case keep what they read under each spelling apart, and the
    // bytes of a spelling that nothing writes through can be old ones. Where that
    // finds no one file, opening the path as chosen tells why.
    Listings listings(ops);
    const Resolved onDisk = resolvePath(listings, path);
    const std::string& opened = onDisk.outcome == Resolved::Found ? onDisk.path : path;
    // Non-blocking, so that a named pipe chosen by mistake is refused rather than waited on.
    Fd file{::open(opened.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) {
        result.error = LoadError::CannotOpen;
        result.systemError = errno;
        return result;
    }

    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
        result.error = LoadError::CannotRead;
        result.systemError = errno;
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.error = LoadError::CannotRead;
        result.systemError = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return result;
    }
    result.length = static_cast<std::size_t>(info.st_size);
    if (result.length < layout::kSmallestLoadableLength) {
        result.error = LoadError::TooShort;
        return result;
    }
    if (result.length > layout::kLargestLoadableLength) {
        result.error = LoadError::TooLarge;
        return result;
    }

    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(result.length);
        result.loaded.reserve(result.length);
    } catch (const std::bad_alloc&) {
        result.error = LoadError::NoMemory;
        return result;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A file that shrank under us is as unreadable as one that failed.
            result.error = LoadError::CannotRead;
            result.systemError = n < 0 ? errno : EIO;
            return result;
        }
        done += static_cast<std::size_t>(n);
    }
    result.loaded = bytes;
    result.game = GameData(std::move(bytes));
    return result;
}

std::string describeLoadError(const LoadResult& result, const std::string& path)
{
    const std::string why = result.systemError ? std::strerror(result.systemError) : "unknown error";
    switch (result.error) {
    case LoadError::None:
        return {};
    case LoadError::CannotOpen:
        return "The file " + path + " could not be opened (" + why + ").";
    case LoadError::CannotRead:
        return "The file " + path + " could not be read (" + why + ").";
    case LoadError::TooShort:
        return "The file " + path + " is " + std::to_string(result.length) + " bytes long, but a saved game needs at least "
            + std::to_string(layout::kSmallestLoadableLength) + " bytes.";
    case LoadError::TooLarge:
        return "The file " + path + " is " + std::to_string(result.length) + " bytes long, but a saved game is at most "
            + std::to_string(layout::kLargestLoadableLength) + " bytes (64 MiB).";
    case LoadError::NoMemory:
        return "The file " + path + " is " + std::to_string(result.length)
            + " bytes long, and there is not enough memory to load it.";
    }
    return {};
}
