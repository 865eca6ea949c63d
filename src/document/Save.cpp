#include "Save.h"

#include "Layout.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string backupPathFor(const std::string& gamePath)
{
    return gamePath.substr(0, gamePath.size() - std::min<std::size_t>(3, gamePath.size())) + "bak";
}

std::vector<std::uint8_t> savedBytes(const GameData& game)
{
    std::vector<std::uint8_t> bytes = game.bytes();
    const std::size_t n = bytes.size();
    const std::uint8_t tail[2] = {'\r', '\n'};
    for (std::size_t i = 0; i < 2; ++i) {
        if (n + i < 2)
            continue; // an image shorter than the tail gets only the tail's end
        const std::size_t position = n + i - 1;
        if (!layout::isUsedCountPosition(position))
            bytes[position - 1] = tail[i];
    }
    return bytes;
}

int FileOps::stat(const std::string& path, struct stat* info) { return ::stat(path.c_str(), info); }
int FileOps::createTemp(std::string& pathTemplate) { return ::mkstemp(pathTemplate.data()); }
int FileOps::chmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int FileOps::sync(int fd) { return ::fsync(fd); }
int FileOps::close(int fd) { return ::close(fd); }
int FileOps::link(const std::string& from, const std::string& to) { return ::link(from.c_str(), to.c_str()); }
int FileOps::rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }
int FileOps::unlink(const std::string& path) { return ::unlink(path.c_str()); }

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

int FileOps::readFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    bytes.clear();
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            errno = err;
            return -1;
        }
        if (n == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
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

namespace {

bool endsWithBak(const std::string& path)
{
    if (path.size() < 3)
        return false;
    std::string end = path.substr(path.size() - 3);
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
    return end == "bak";
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Runs the save's steps and remembers the temporary files it made, so that any
// failure can take them away again.
class Saver {
public:
    Saver(FileOps& ops, const std::string& gamePath)
        : ops_(ops), gamePath_(gamePath), folder_(folderOf(gamePath)), base_(baseNameOf(gamePath))
    {
    }

    ~Saver()
    {
        for (const std::string& path : temporaries_)
            ops_.unlink(path);
    }

    SaveResult run(const GameData& game)
    {
        SaveResult result;
        result.backupPath = backupPathFor(gamePath_);

        struct stat gameInfo {};
        if (ops_.stat(gamePath_, &gameInfo) != 0)
            return fail(result, "the saved game could not be found on disk");
        if (endsWithBak(gamePath_)) {
            result.reason = "its backup would replace the game itself, as the game's name already ends in \"bak\"; "
                            "give the saved game another name and load it again";
            return result;
        }
        struct stat backupInfo {};
        if (ops_.stat(result.backupPath, &backupInfo) == 0 && backupInfo.st_dev == gameInfo.st_dev
            && backupInfo.st_ino == gameInfo.st_ino) {
            result.reason = "its backup would replace the game itself, as " + result.backupPath
                + " is another name for the game; move that file away and save again";
            return result;
        }

        const std::vector<std::uint8_t> bytes = savedBytes(game);
        std::string newGame;
        if (!writeTemporary(bytes, gameInfo.st_mode & 07777, newGame))
            return fail(result, "a new copy of it could not be written");

        std::string newBackup;
        const bool linked = linkTemporary(newBackup);
        if (!linked) {
            std::vector<std::uint8_t> loaded;
            if (ops_.readFile(gamePath_, loaded) != 0 || !writeTemporary(loaded, gameInfo.st_mode & 07777, newBackup))
                return fail(result, "the backup could not be made");
        }
        if (ops_.rename(newBackup, result.backupPath) != 0)
            return fail(result, "the backup could not be made");
        forget(newBackup);

        if (ops_.rename(newGame, gamePath_) != 0) {
            fail(result, "the new copy could not take the game's place");
            // A backup left as a second name of the game would make every later save
            // refuse it as the game itself.
            if (linked)
                ops_.unlink(result.backupPath);
            return result;
        }
        forget(newGame);

        // The rename has happened; a folder that cannot be flushed does not undo it.
        ops_.syncFolder(folder_);
        result.saved = true;
        return result;
    }

private:
    SaveResult& fail(SaveResult& result, const std::string& what)
    {
        result.reason = what + " (" + std::strerror(errno ? errno : EIO) + ")";
        return result;
    }

    std::string templateName(const char* kind) const { return folder_ + "/." + base_ + "." + kind + ".XXXXXX"; }

    bool writeTemporary(const std::vector<std::uint8_t>& bytes, mode_t mode, std::string& path)
    {
        path = templateName("new");
        const int fd = ops_.createTemp(path);
        if (fd < 0)
            return false;
        temporaries_.push_back(path);
        const bool ok = ops_.chmod(fd, mode) == 0 && ops_.write(fd, bytes.data(), bytes.size()) == 0 && ops_.sync(fd) == 0;
        const int err = errno;
        const bool closed = ops_.close(fd) == 0;
        errno = ok ? errno : err;
        return ok && closed;
    }

    // A second name for the loaded file, so the game keeps its own name throughout.
    bool linkTemporary(std::string& path)
    {
        path = templateName("bak");
        const int fd = ops_.createTemp(path);
        if (fd < 0)
            return false;
        ops_.close(fd);
        if (ops_.unlink(path) != 0) {
            temporaries_.push_back(path); // tried again when the save ends
            return false;
        }
        if (ops_.link(gamePath_, path) != 0)
            return false;
        temporaries_.push_back(path);
        return true;
    }

    void forget(const std::string& path) { std::erase(temporaries_, path); }

    FileOps& ops_;
    std::string gamePath_;
    std::string folder_;
    std::string base_;
    std::vector<std::string> temporaries_;
};

} // namespace

SaveResult saveGame(const GameData& game, const std::string& gamePath, FileOps& ops)
{
    return Saver(ops, gamePath).run(game);
}

SaveResult saveGame(const GameData& game, const std::string& gamePath)
{
    FileOps ops;
    return saveGame(game, gamePath, ops);
}
