#include "Save.h"

#include "Layout.h"
#include "Spelling.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

std::string backupPathFor(const std::string& gamePath)
{
    const auto slash = gamePath.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t end = gamePath.size();
    for (int character = 0; character < 3; ++character) {
        if (end == nameStart)
            return gamePath + "bak";
        do
            --end;
        while (end > nameStart && isContinuationByte(gamePath[end]));
    }
    return gamePath.substr(0, end) + "bak";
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
    return ::listFolder(folder, names);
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

namespace {

const char kTemporaryMark[] = ".pombrel-";
const char kTemporaryTail[] = "XXXXXX";

// The hidden name a temporary file takes while it stands in for `path`: short
// whatever the name's length, and the same for every save of that name, so that a
// later save can find what an interrupted one left. Not including the tail mkstemp fills.
std::string temporaryStem(const std::string& path)
{
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    // Every spelling of a name alike, as a disk that ignores case may be given any.
    for (const unsigned char c : baseNameOf(path)) {
        hash ^= foldCase(c);
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(kTemporaryMark) + hex + "-";
}

std::string sentence(const std::string& why, int error, const std::string& after)
{
    std::string text = "The game was not saved, because " + why;
    if (error)
        text += std::string(" (") + std::strerror(error) + ")";
    return text + "; " + after + ".";
}

const std::string kGameAsItWas = "the game file is as it was";
const std::string kBackupHoldsLoaded = ", and its backup now holds the game as it was loaded";

// A disk that has no permission bits to set, or will not set them.
bool cannotSetModeHere(int error) { return error == ENOSYS || error == EPERM || error == ENOTSUP || error == EOPNOTSUPP; }

// Runs the save's steps and remembers the temporary files it made, so that any
// failure can take them away again.
class Saver {
public:
    Saver(FileOps& ops, const std::string& gamePath) : ops_(ops), gamePath_(gamePath) {}

    ~Saver()
    {
        // Let go before removing, so that a FUSE disk has no open file to hide away.
        for (const Temporary& temporary : temporaries_) {
            release(temporary);
            ops_.unlink(temporary.path);
        }
        if (lock_ >= 0)
            ops_.close(lock_);
    }

    SaveResult run(const GameData& game, const std::vector<std::uint8_t>& loaded)
    {
        result_.backupPath = backupPathFor(gamePath_);
        const std::string& backup = result_.backupPath;

        // The file at the end of any symbolic links takes the new bytes; the links stay.
        std::string target;
        if (ops_.realPath(gamePath_, target) != 0)
            return notAsLoaded(errno, "");
        // By the spelling the folder lists, so that every save of the game locks one
        // file and nothing holds it open under another spelling while a rename lands,
        // which some drivers do not survive.
        if (const std::vector<std::string>* listing = listingOf(folderOf(target))) {
            const Entry entry = entryIn(*listing, baseNameOf(target));
            if (entry.found == Entry::Several)
                return refuseSeveral();
            if (entry.found == Entry::OtherCase)
                target = folderOf(target) + "/" + entry.name;
        }
        lock_ = ops_.lockFile(target);
        if (lock_ < 0 && errno == EWOULDBLOCK)
            return refuse("another save of the game is under way", 0, kGameAsItWas);

        struct stat gameInfo {};
        if (ops_.lstat(target, &gameInfo) != 0)
            return notAsLoaded(errno, "");
        Verdict backupIsGame = backupIsEntryOf(backup, gamePath_);
        if (backupIsGame == No)
            backupIsGame = backupIsEntryOf(backup, target);
        if (backupIsGame == Unclear)
            return refuseSeveral();
        if (backupIsGame == Yes)
            return refuse("its backup, " + backup + ", would replace the game file itself", 0,
                          kGameAsItWas + ", so give it a name that does not end in \"bak\" and load it again");

        // Whatever wrote the game since it was loaded must not be overwritten unseen.
        if (!holdsLoaded(target, loaded))
            return notAsLoaded(errno, "");

        removeLeftovers(target);
        removeLeftovers(backup);

        std::string newGame;
        if (!writeTemporary(target, savedBytes(game), gameInfo, newGame))
            return refuse("a new copy of it could not be written", errno, kGameAsItWas);
        std::string newBackup;
        if (!writeTemporary(backup, loaded, gameInfo, newBackup))
            return refuse("its backup could not be written", errno, kGameAsItWas);
        letGo(newBackup);
        if (ops_.rename(newBackup, backup) != 0)
            return refuse("its backup could not be given its name", errno, kGameAsItWas);
        forget(newBackup);
        // The backup's name is on disk before the game's old bytes leave it.
        ops_.syncFolder(folderOf(backup));

        // Once more, as late as can be: writing and flushing took long enough for
        // another program, or the game itself, to write the file meanwhile.
        if (!holdsLoaded(target, loaded))
            return notAsLoaded(errno, kBackupHoldsLoaded);
        letGo(newGame);
        if (ops_.rename(newGame, target) != 0)
            return refuse("the new copy could not take the game's place", errno, kGameAsItWas + kBackupHoldsLoaded);
        forget(newGame);
        // The rename has happened; a folder that cannot be flushed does not undo it.
        ops_.syncFolder(folderOf(target));
        result_.saved = true;
        return result_;
    }

    SaveResult outOfMemory()
    {
        result_.saved = false;
        result_.reason = sentence("there is not enough memory", 0, kGameAsItWas);
        return result_;
    }

private:
    enum Verdict { No, Yes, Unclear };

    // A temporary file, and the descriptor that keeps it locked until just before it
    // takes its name.
    struct Temporary {
        std::string path;
        int lock;
    };

    SaveResult refuse(const std::string& why, int error, const std::string& after)
    {
        result_.reason = sentence(why, error, after);
        return result_;
    }

    SaveResult refuseSeveral()
    {
        return refuse("several files in its folder have its name, or its backup's, in other letter case", 0,
                      kGameAsItWas);
    }

    // The game file did not hold the loaded bytes (error 0), or could not be read to
    // tell; `backupNote` says what became of the backup by then.
    SaveResult notAsLoaded(int error, const std::string& backupNote)
    {
        if (error == 0 || error == ENOENT)
            return refuse("the game file changed on disk after it was loaded", error,
                          "it was left as it is" + backupNote + ", so exit and load it again");
        return refuse("the game file could not be read back to check it", error, kGameAsItWas + backupNote);
    }

    // Whether the game file holds exactly `loaded`; where it could not be read, false
    // with errno set, else errno 0.
    bool holdsLoaded(const std::string& target, const std::vector<std::uint8_t>& loaded)
    {
        std::vector<std::uint8_t> onDisk;
        if (ops_.readFile(target, onDisk, loaded.size() + 1) != 0)
            return false;
        errno = 0;
        return onDisk == loaded;
    }

    // The folder's names, listed once a save; none where it cannot be listed.
    const std::vector<std::string>* listingOf(const std::string& folder)
    {
        auto [at, added] = listings_.try_emplace(folder);
        if (added && ops_.listFolder(folder, at->second.names) == 0)
            at->second.listed = true;
        return at->second.listed ? &at->second.names : nullptr;
    }

    // Whether writing `backup` would replace the entry `game` names: the same name in
    // the same folder, or, on a disk that ignores case, another spelling of it.
    Verdict backupIsEntryOf(const std::string& backup, const std::string& game)
    {
        std::string backupFolder, gameFolder;
        if (ops_.realPath(folderOf(backup), backupFolder) != 0 || ops_.realPath(folderOf(game), gameFolder) != 0
            || backupFolder != gameFolder)
            return No;
        if (baseNameOf(backup) == baseNameOf(game))
            return Yes;
        // A name that finds nothing is a new entry.
        struct stat backupInfo {}, gameInfo {};
        if (ops_.lstat(backup, &backupInfo) != 0)
            return No;
        const std::vector<std::string>* listing = listingOf(folderOf(backup));
        if (listing) {
            const Entry backupEntry = entryIn(*listing, baseNameOf(backup));
            const Entry gameEntry = entryIn(*listing, baseNameOf(game));
            if (backupEntry.found == Entry::Several || gameEntry.found == Entry::Several)
                return Unclear;
            if (backupEntry.found != Entry::Unknown && gameEntry.found != Entry::Unknown)
                return backupEntry.name == gameEntry.name ? Yes : No;
        }
        // Where the listing does not tell, the spelling does, or one inode for both: a
        // name not listed is another entry spelled otherwise. Some disks that ignore
        // case give each spelling an inode of its own, and a name listed may be a hard
        // link of the game, which the backup may replace.
        if (equalIgnoringCase(baseNameOf(backup), baseNameOf(game)))
            return Yes;
        const bool sameFile = ops_.lstat(game, &gameInfo) == 0 && backupInfo.st_dev == gameInfo.st_dev
            && backupInfo.st_ino == gameInfo.st_ino;
        return listing && sameFile ? Yes : No;
    }

    // Temporary files that an interrupted save of the same name left behind: those
    // that match the name's pattern and that no running save can still be using.
    void removeLeftovers(const std::string& path)
    {
        const std::string stem = temporaryStem(path);
        const std::size_t length = stem.size() + std::strlen(kTemporaryTail);
        const std::vector<std::string>* listing = listingOf(folderOf(path));
        if (!listing)
            return;
        for (const std::string& name : *listing) {
            if (name.size() != length || !name.starts_with(stem)
                || !std::all_of(name.begin() + static_cast<std::ptrdiff_t>(stem.size()), name.end(),
                                [](unsigned char c) { return std::isalnum(c); }))
                continue;
            const std::string leftover = folderOf(path) + "/" + name;
            if (!changedLongAgo(leftover))
                continue;
            // A lock that cannot be had for another reason, as on a disk without locks,
            // leaves the age to tell.
            const int lock = ops_.lockFile(leftover);
            if (lock < 0 && errno == EWOULDBLOCK)
                continue;
            if (lock >= 0)
                ops_.close(lock);
            ops_.unlink(leftover);
        }
    }

    // Whether a temporary was last changed over a minute ago: a running save makes and
    // writes its own within that, and holds it unlocked between making and locking it,
    // just before renaming it, and wherever locks fail. A time in the future, as from
    // a clock that runs ahead, counts as recent.
    bool changedLongAgo(const std::string& path)
    {
        struct stat info {};
        if (ops_.lstat(path, &info) != 0)
            return false;
        return std::time(nullptr) - info.st_mtime >= 60;
    }

    // A whole copy of `bytes`, flushed to disk, beside `finalPath`, with the game's
    // owner and permissions, locked until just before it takes its name. Where the
    // owner cannot be kept, neither are the set-user-ID and set-group-ID bits.
    bool writeTemporary(const std::string& finalPath, const std::vector<std::uint8_t>& bytes,
                        const struct stat& gameInfo, std::string& path)
    {
        path = folderOf(finalPath) + "/" + temporaryStem(finalPath) + kTemporaryTail;
        const int fd = ops_.createTemp(path);
        if (fd < 0)
            return false;
        // The lock outlives the descriptor written through, whose close must be checked.
        temporaries_.push_back({path, ops_.duplicate(fd)});

        if (ops_.chown(fd, gameInfo.st_uid, gameInfo.st_gid) != 0)
            ops_.chown(fd, static_cast<uid_t>(-1), gameInfo.st_gid);
        mode_t mode = gameInfo.st_mode & 07777;
        struct stat info {};
        if (ops_.fstat(fd, &info) != 0 || info.st_uid != gameInfo.st_uid || info.st_gid != gameInfo.st_gid)
            mode &= ~mode_t{S_ISUID | S_ISGID};

        // A disk that cannot take the mode leaves the temporary as private as mkstemp
        // made it, and never with set-ID bits.
        const bool ok = (ops_.chmod(fd, mode) == 0 || cannotSetModeHere(errno))
            && ops_.write(fd, bytes.data(), bytes.size()) == 0 && ops_.sync(fd) == 0;
        const int err = errno;
        const bool closed = ops_.close(fd) == 0;
        errno = ok ? errno : err;
        return ok && closed;
    }

    void release(const Temporary& temporary)
    {
        if (temporary.lock >= 0)
            ops_.close(temporary.lock);
    }

    // Before a temporary takes its final name: nothing may hold it open then under
    // another spelling of that name, which some drivers do not survive. Its age keeps
    // other saves off it meanwhile.
    void letGo(const std::string& path)
    {
        Temporary& temporary = *std::ranges::find(temporaries_, path, &Temporary::path);
        release(temporary);
        temporary.lock = -1;
    }

    // The temporary has its final name: it is no longer this save's to take away.
    void forget(const std::string& path)
    {
        temporaries_.erase(std::ranges::find(temporaries_, path, &Temporary::path));
    }

    struct Listing {
        bool listed = false;
        std::vector<std::string> names;
    };

    FileOps& ops_;
    std::string gamePath_;
    SaveResult result_;
    int lock_ = -1;
    std::vector<Temporary> temporaries_;
    std::map<std::string, Listing> listings_;
};

} // namespace

SaveResult saveGame(const GameData& game, const std::vector<std::uint8_t>& loaded, const std::string& gamePath,
                    FileOps& ops)
{
    Saver saver(ops, gamePath);
    try {
        return saver.run(game, loaded);
    } catch (const std::bad_alloc&) {
        return saver.outOfMemory();
    }
}

SaveResult saveGame(const GameData& game, const std::vector<std::uint8_t>& loaded, const std::string& gamePath)
{
    FileOps ops;
    return saveGame(game, loaded, gamePath, ops);
}
