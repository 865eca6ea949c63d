#include "Save.h"

#include "Layout.h"
#include "Paths.h"
#include "Spelling.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <sys/stat.h>

namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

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
    for (const char32_t c : foldedCase(baseNameOf(path))) {
        // Byte by byte, low first, so that ASCII names keep the stems they always had.
        for (char32_t rest = c;; rest >>= 8) {
            hash ^= rest & 0xFF;
            hash *= 1099511628211ull;
            if (rest < 0x100)
                break;
        }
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
// failure can take them away again. A step that refuses says why in the result.
class Saver {
public:
    Saver(FileOps& ops, const std::string& gamePath) : ops_(ops), gamePath_(gamePath), listings_(ops) {}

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
        if (!findGame() || !lockGame() || !findBackup() || !backupIsNotTheGame() || !gameHolds(loaded, ""))
            return result_;
        removeLeftovers(target_);
        removeLeftovers(backup_);
        std::string newGame, newBackup;
        // The game is checked once more, as late as can be: writing and flushing took
        // long enough for another program, or the game itself, to write it meanwhile.
        if (!writeNewFiles(game, loaded, newGame, newBackup) || !placeBackup(newBackup)
            || !gameHolds(loaded, kBackupHoldsLoaded) || !placeGame(newGame))
            return result_;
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
    // A temporary file, and the descriptor that keeps it locked until just before it
    // takes its name.
    struct Temporary {
        std::string path;
        int lock;
    };

    // The file at the end of any symbolic links takes the new bytes; the links stay.
    // It is worked on by the spelling the disk lists, its folders' too: some drivers
    // keep what they read under each spelling apart, and do not survive a rename onto
    // a file held open under another spelling.
    bool findGame()
    {
        const Resolved game = resolvePath(listings_, gamePath_);
        if (game.outcome == Resolved::Failed)
            return notAsLoaded(game.error, "");
        if (game.outcome != Resolved::Found)
            return refuseSeveral(game.outcome);
        target_ = game.path;
        return true;
    }

    // One lock for every save of the game, whatever spelling each was given.
    bool lockGame()
    {
        lock_ = ops_.lockFile(target_);
        if (lock_ < 0 && errno == EWOULDBLOCK)
            return refuse("another save of the game is under way", 0, kGameAsItWas);
        if (ops_.lstat(target_, &gameInfo_) != 0)
            return notAsLoaded(errno, "");
        return true;
    }

    // The backup lies beside the name chosen, not where links lead, by the spelling
    // its folder lists where it lists one.
    bool findBackup()
    {
        const Resolved folder = resolvePath(listings_, folderOf(gamePath_));
        if (folder.outcome == Resolved::Failed) {
            chosen_ = gamePath_;
            backup_ = result_.backupPath;
            return true;
        }
        if (folder.outcome != Resolved::Found)
            return refuseSeveral(folder.outcome);
        const Resolved chosen = spellIn(listings_, folder.path, baseNameOf(gamePath_));
        const Resolved backup = spellIn(listings_, folder.path, baseNameOf(result_.backupPath));
        if (chosen.outcome != Resolved::Found)
            return refuseSeveral(chosen.outcome);
        if (backup.outcome != Resolved::Found)
            return refuseSeveral(backup.outcome);
        chosen_ = chosen.path;
        backup_ = backup.path;
        return true;
    }

    bool backupIsNotTheGame()
    {
        if (backupReplaces(chosen_) || backupReplaces(target_))
            return refuse("its backup, " + result_.backupPath + ", would replace the game file itself", 0,
                          kGameAsItWas + ", so give it a name that does not end in \"bak\" and load it again");
        return true;
    }

    // Whatever wrote the game since it was loaded must not be overwritten unseen.
    bool gameHolds(const std::vector<std::uint8_t>& loaded, const std::string& backupNote)
    {
        return holdsLoaded(target_, loaded) || notAsLoaded(errno, backupNote);
    }

    bool writeNewFiles(const GameData& game, const std::vector<std::uint8_t>& loaded, std::string& newGame,
                       std::string& newBackup)
    {
        if (!writeTemporary(target_, savedBytes(game), newGame))
            return refuse("a new copy of it could not be written", errno, kGameAsItWas);
        if (!writeTemporary(backup_, loaded, newBackup))
            return refuse("its backup could not be written", errno, kGameAsItWas);
        return true;
    }

    bool placeBackup(const std::string& newBackup)
    {
        letGo(newBackup);
        if (ops_.rename(newBackup, backup_) != 0)
            return refuse("its backup could not be given its name", errno, kGameAsItWas);
        forget(newBackup);
        // The backup's name is on disk before the game's old bytes leave it.
        ops_.syncFolder(folderOf(backup_));
        return true;
    }

    bool placeGame(const std::string& newGame)
    {
        letGo(newGame);
        if (ops_.rename(newGame, target_) != 0)
            return refuse("the new copy could not take the game's place", errno, kGameAsItWas + kBackupHoldsLoaded);
        forget(newGame);
        // The rename has happened; a folder that cannot be flushed does not undo it.
        ops_.syncFolder(folderOf(target_));
        return true;
    }

    bool refuse(const std::string& why, int error, const std::string& after)
    {
        result_.reason = sentence(why, error, after);
        return false;
    }

    bool refuseSeveral(decltype(Resolved::outcome) outcome)
    {
        if (outcome == Resolved::SeveralFolders)
            return refuse("several folders on its path have the name of one of them in other letter case", 0,
                          kGameAsItWas);
        return refuse("several files in its folder have its name, or its backup's, in other letter case", 0,
                      kGameAsItWas);
    }

    // The game file did not hold the loaded bytes (error 0), or could not be read to
    // tell; `backupNote` says what became of the backup by then.
    bool notAsLoaded(int error, const std::string& backupNote)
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

    // Whether writing the backup would replace `entry`, a name of the game: the same
    // name, or, on a disk that ignores case, another spelling of it. Both are spelled
    // as their folder lists them where it lists them.
    bool backupReplaces(const std::string& entry)
    {
        if (folderOf(backup_) != folderOf(entry))
            return false;
        if (baseNameOf(backup_) == baseNameOf(entry))
            return true;
        // A name that finds nothing is a new entry; two names listed are two entries,
        // even where one is a hard link of the other.
        if (!exists(backup_) || (listedExactly(backup_) && listedExactly(entry)))
            return false;
        // Where the listing does not tell, the spelling does, or one inode for both:
        // some disks that ignore case give each spelling an inode of its own, and
        // without a listing a hard link cannot be told from the entry itself.
        return equalIgnoringCase(baseNameOf(backup_), baseNameOf(entry))
            || (listings_.of(folderOf(entry)) && sameFile(backup_, entry));
    }

    bool exists(const std::string& path)
    {
        struct stat info {};
        return ops_.lstat(path, &info) == 0;
    }

    bool listedExactly(const std::string& path)
    {
        const std::vector<std::string>* listing = listings_.of(folderOf(path));
        return listing && std::ranges::find(*listing, baseNameOf(path)) != listing->end();
    }

    bool sameFile(const std::string& a, const std::string& b)
    {
        struct stat infoA {}, infoB {};
        return ops_.lstat(a, &infoA) == 0 && ops_.lstat(b, &infoB) == 0 && infoA.st_dev == infoB.st_dev
            && infoA.st_ino == infoB.st_ino;
    }

    // Temporary files that an interrupted save of the same name left behind: those
    // that match the name's pattern and that no running save can still be using.
    void removeLeftovers(const std::string& path)
    {
        const std::string stem = temporaryStem(path);
        const std::size_t length = stem.size() + std::strlen(kTemporaryTail);
        const std::vector<std::string>* listing = listings_.of(folderOf(path));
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
    bool writeTemporary(const std::string& finalPath, const std::vector<std::uint8_t>& bytes, std::string& path)
    {
        path = folderOf(finalPath) + "/" + temporaryStem(finalPath) + kTemporaryTail;
        const int fd = ops_.createTemp(path);
        if (fd < 0)
            return false;
        // The lock outlives the descriptor written through, whose close must be checked.
        temporaries_.push_back({path, ops_.duplicate(fd)});

        if (ops_.chown(fd, gameInfo_.st_uid, gameInfo_.st_gid) != 0)
            ops_.chown(fd, static_cast<uid_t>(-1), gameInfo_.st_gid);
        mode_t mode = gameInfo_.st_mode & 07777;
        struct stat info {};
        if (ops_.fstat(fd, &info) != 0 || info.st_uid != gameInfo_.st_uid || info.st_gid != gameInfo_.st_gid)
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

    FileOps& ops_;
    std::string gamePath_;
    Listings listings_;
    SaveResult result_;
    // The game and its backup as the disk lists them, and the game's name as chosen.
    std::string target_, backup_, chosen_;
    struct stat gameInfo_ {};
    int lock_ = -1;
    std::vector<Temporary> temporaries_;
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
