// Saving: the bytes written, the backup, and what is on disk after every kind of
// failure, link, odd name and other program at work.

#include "document/Load.h"
#include "document/Save.h"
#include "document/Spelling.h"
#include "support/GameBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <map>
#include <memory>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kGameName = "game1.ASG";
const QString kBackupName = "game1.bak";

std::string local(const QString& path) { return QFile::encodeName(path).toStdString(); }

std::vector<std::uint8_t> bytesOf(const char* text)
{
    return {text, text + std::strlen(text)};
}

struct stat lstatOf(const QString& path)
{
    struct stat info {};
    if (::lstat(local(path).c_str(), &info) != 0)
        info = {};
    return info;
}

// Sets when the file last changed to `seconds` ago.
bool changedAgo(const QString& path, int seconds)
{
    const timeval when{std::time(nullptr) - seconds, 0};
    const timeval times[2] = {when, when};
    return ::lutimes(local(path).c_str(), times) == 0;
}

mode_t modeOf(const QString& path) { return lstatOf(path).st_mode & 07777; }
ino_t inodeOf(const QString& path) { return lstatOf(path).st_ino; }

// Every entry below a folder, hidden ones included, so a stray temporary file shows:
// "name" for a file, "name/" for a folder, "name -> target" for a link.
QStringList treeOf(const QString& root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(root).relativeFilePath(path);
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink())
            entries << name + " -> " + info.symLinkTarget().section('/', -1);
        else
            entries << (info.isDir() ? name + "/" : name);
    }
    entries.sort();
    return entries;
}

struct FileState {
    std::vector<std::uint8_t> bytes;
    ino_t inode = 0;
    mode_t mode = 0;
    bool operator==(const FileState&) const = default;
};

// The tree with every file's bytes, inode and mode: what "nothing changed" means.
QMap<QString, FileState> snapshot(const QString& root)
{
    QMap<QString, FileState> files;
    for (const QString& entry : treeOf(root)) {
        const QString path = root + "/" + entry.section(" -> ", 0, 0);
        const struct stat info = lstatOf(path);
        files.insert(entry, {S_ISREG(info.st_mode) ? readBytes(path) : std::vector<std::uint8_t>{}, info.st_ino,
                             info.st_mode});
    }
    return files;
}

// A game of the test's, loaded from disk as the editor loads it.
LoadResult loadFrom(const QString& path)
{
    LoadResult loaded = loadGame(local(path));
    if (loaded.error != LoadError::None)
        qFatal("fixture %s did not load", qPrintable(path));
    return loaded;
}

SaveResult save(const LoadResult& loaded, const QString& path) { return saveGame(loaded.game, loaded.loaded, local(path)); }

bool canActAsNobody() { return ::geteuid() == 0 && ::getpwnam("nobody"); }

// Runs `work` in a child process as the user nobody and returns its exit code.
int asNobody(const std::function<int()>& work)
{
    const passwd* nobody = ::getpwnam("nobody");
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
            ::_exit(255);
        ::_exit(work());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return 255;
    return WEXITSTATUS(status);
}

// Gives the folder and the game to nobody, and makes the folder one that nobody may
// write and search but not list (-wx).
bool giveToNobody(const QString& folder, const QString& game)
{
    const passwd* nobody = ::getpwnam("nobody");
    return ::chown(local(folder).c_str(), nobody->pw_uid, nobody->pw_gid) == 0
        && ::chown(local(game).c_str(), nobody->pw_uid, nobody->pw_gid) == 0
        && ::chmod(local(folder).c_str(), 0300) == 0;
}

// Folders a save may meet.
enum Folder {
    Listable,
    Unlisted,        // listing (and opening) the folder fails with EACCES
    WriteSearchOnly, // a real -wx folder, saved in by its owner, not root
};

enum Op {
    RealPath, Lstat, LockFile, ListFolder, ReadFile, CreateTemp, Duplicate, Chown, Chmod, Fstat, Write, Sync, Close,
    Rename, Unlink, SyncFolder, OpCount
};

// Real file operations, except that chosen calls (the nth call of an operation)
// fail, or the program "dies" at one: that call and every later one do nothing,
// so whatever the save made stays on disk.
class FailingOps : public FileOps {
public:
    void failAt(Op op, int nth, int error) { failures_.push_back({op, nth, error}); }
    // Every call of the operation fails, as on a disk or in a folder that never allows it.
    void failAlways(Op op, int error) { failures_.push_back({op, 0, error}); }
    void dieAt(Op op, int nth) { death_ = {op, nth, EINTR}; }
    int calls(Op op) const { return calls_[op]; }
    // Runs just before the nth call of an operation, to let another program act in
    // the middle of a save.
    void actAt(Op op, int nth, std::function<void()> act) { acts_.push_back({op, nth, std::move(act)}); }
    // Runs inside the nth createTemp, between making the file and locking it.
    void actBeforeLock(int nth, std::function<void()> act) { beforeLock_[nth] = std::move(act); }
    // Runs just after the nth rename has succeeded, before the save's next call.
    void actAfterRename(int nth, std::function<void()> act) { afterRename_[nth] = std::move(act); }

    int realPath(const std::string& path, std::string& resolved) override
    {
        return fails(RealPath) ? -1 : FileOps::realPath(path, resolved);
    }
    int lstat(const std::string& path, struct stat* info) override
    {
        return fails(Lstat) ? -1 : FileOps::lstat(path, info);
    }
    int lockFile(const std::string& path) override
    {
        return fails(LockFile) ? -1 : FileOps::lockFile(path);
    }
    // Runs once, just before the folder is listed.
    void actBeforeListing(const std::string& folder, std::function<void()> act)
    {
        listingActs_[folder] = std::move(act);
    }

    int listFolder(const std::string& folder, std::vector<std::string>& names) override
    {
        if (const auto at = listingActs_.find(folder); at != listingActs_.end()) {
            const auto act = std::move(at->second);
            listingActs_.erase(at);
            act();
        }
        return fails(ListFolder) ? -1 : FileOps::listFolder(folder, names);
    }
    int readFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t limit) override
    {
        return fails(ReadFile) ? -1 : FileOps::readFile(path, bytes, limit);
    }
    int createTemp(std::string& pathTemplate) override
    {
        if (fails(CreateTemp))
            return -1;
        const auto act = beforeLock_.find(calls_[CreateTemp]);
        if (act == beforeLock_.end())
            return FileOps::createTemp(pathTemplate);
        // FileOps::createTemp's two steps, with the act between them.
        const int fd = ::mkstemp(pathTemplate.data());
        if (fd >= 0) {
            act->second();
            ::flock(fd, LOCK_EX | LOCK_NB);
        }
        return fd;
    }
    int duplicate(int fd) override { return fails(Duplicate) ? -1 : FileOps::duplicate(fd); }
    int chown(int fd, uid_t owner, gid_t group) override
    {
        return fails(Chown) ? -1 : FileOps::chown(fd, owner, group);
    }
    int chmod(int fd, mode_t mode) override { return fails(Chmod) ? -1 : FileOps::chmod(fd, mode); }
    int fstat(int fd, struct stat* info) override { return fails(Fstat) ? -1 : FileOps::fstat(fd, info); }
    int write(int fd, const std::uint8_t* data, std::size_t size) override
    {
        return fails(Write) ? -1 : FileOps::write(fd, data, size);
    }
    int sync(int fd) override { return fails(Sync) ? -1 : FileOps::sync(fd); }
    int close(int fd) override
    {
        // A failed close, like a dead program, still releases the descriptor.
        const int rc = FileOps::close(fd);
        return fails(Close) ? -1 : rc;
    }
    int rename(const std::string& from, const std::string& to) override
    {
        if (fails(Rename) || FileOps::rename(from, to) != 0)
            return -1;
        renamed(from, to);
        if (const auto act = afterRename_.find(calls_[Rename]); act != afterRename_.end())
            act->second();
        return 0;
    }
    int unlink(const std::string& path) override { return fails(Unlink) ? -1 : FileOps::unlink(path); }
    int syncFolder(const std::string& folder) override
    {
        return fails(SyncFolder) ? -1 : FileOps::syncFolder(folder);
    }

protected:
    // What a fake disk learns of a rename as it happens.
    virtual void renamed(const std::string& /*from*/, const std::string& /*to*/) {}

private:
    struct Failure {
        Op op;
        int nth;
        int error;
    };

    struct Act {
        Op op;
        int nth;
        std::function<void()> act;
    };

    bool fails(Op op)
    {
        const int call = ++calls_[op];
        if (death_.nth > 0 && death_.op == op && death_.nth == call)
            dead_ = true;
        if (dead_) {
            errno = EINTR;
            return true;
        }
        for (const Act& act : acts_) {
            if (act.op == op && act.nth == call)
                act.act();
        }
        for (const Failure& failure : failures_) {
            if (failure.op == op && (failure.nth == call || failure.nth == 0)) {
                errno = failure.error;
                return true;
            }
        }
        return false;
    }

    std::vector<Failure> failures_;
    std::vector<Act> acts_;
    std::map<std::string, std::function<void()>> listingActs_;
    std::map<int, std::function<void()>> beforeLock_, afterRename_;
    Failure death_{OpCount, 0, 0};
    bool dead_ = false;
    std::array<int, OpCount> calls_{};
};

// A disk that ignores case, as the FUSE drivers of exFAT and FAT show one: a name
// that is not listed finds the entry that differs from it only in case, in every
// folder on the way, and a rename onto such a name gives the entry that spelling.
// With an inode per spelling, each spelling stats and locks as a file of its own, the
// driver may keep old bytes for a spelling nothing wrote through, and it dies
// (exfat-fuse) when a rename lands on an entry held open under another spelling.
struct CaseBlindDisk {
    explicit CaseBlindDisk(bool perSpelling) : inodePerSpelling(perSpelling) {}
    bool inodePerSpelling;
    bool dead = false;
    std::map<int, std::string> held; // open descriptors of locks and temporaries, by the path each is held under
    std::map<std::string, std::vector<std::uint8_t>> cached; // what a spelling not listed still reads
};

class CaseBlindOps : public FailingOps {
public:
    explicit CaseBlindOps(CaseBlindDisk& disk) : disk_(disk) {}

    int realPath(const std::string& path, std::string& resolved) override
    {
        // As realpath does on such a disk: follows links and keeps every spelling asked for.
        QStringList todo = decoded(path).split('/');
        if (!QDir::isAbsolutePath(decoded(path)))
            todo = QDir::currentPath().split('/') + todo;
        QString done;
        for (int links = 0; !todo.isEmpty();) {
            const QString name = todo.takeFirst();
            if (name.isEmpty() || name == ".")
                continue;
            if (name == "..") {
                done = done.section('/', 0, -2);
                continue;
            }
            const QString next = done + "/" + name;
            const auto entry = listed(local(next));
            char target[4096];
            const ssize_t length = entry ? ::readlink(entry->c_str(), target, sizeof target) : -1;
            if (length < 0 || ++links > 40) {
                done = next;
                continue;
            }
            const QString text = QFile::decodeName(QByteArray(target, int(length)));
            if (text.startsWith('/'))
                done.clear();
            todo = text.split('/') + todo;
        }
        // The entry it finds is what fails, as asked or where it is missing.
        std::string real;
        const std::string kept = local(done.isEmpty() ? "/" : done);
        if (FailingOps::realPath(listed(kept).value_or(kept), real) != 0)
            return -1;
        resolved = kept;
        return 0;
    }
    int lstat(const std::string& path, struct stat* info) override
    {
        const auto entry = listed(path);
        if (!entry)
            return FailingOps::lstat(path, info);
        if (FailingOps::lstat(*entry, info) != 0)
            return -1;
        if (disk_.inodePerSpelling && *entry != path)
            info->st_ino ^= qHash(decoded(path)) | 0x40000000u;
        return 0;
    }
    int lockFile(const std::string& path) override
    {
        const auto entry = listed(path);
        int fd = -1;
        if (entry && *entry != path && disk_.inodePerSpelling)
            fd = ::open(entry->c_str(), O_RDONLY | O_CLOEXEC); // another inode: no lock is in its way
        else
            fd = FailingOps::lockFile(entry.value_or(path));
        if (fd >= 0)
            disk_.held[fd] = path;
        return fd;
    }
    int listFolder(const std::string& folder, std::vector<std::string>& names) override
    {
        return FailingOps::listFolder(listed(folder).value_or(folder), names);
    }
    int createTemp(std::string& pathTemplate) override
    {
        const std::string asked = pathTemplate;
        pathTemplate = inListedFolder(pathTemplate);
        const int fd = FailingOps::createTemp(pathTemplate);
        pathTemplate = local(QFileInfo(decoded(asked)).path() + "/" + QFileInfo(decoded(pathTemplate)).fileName());
        if (fd >= 0)
            disk_.held[fd] = pathTemplate;
        return fd;
    }
    int duplicate(int fd) override
    {
        const int copy = FailingOps::duplicate(fd);
        if (copy >= 0 && disk_.held.contains(fd))
            disk_.held[copy] = disk_.held[fd];
        return copy;
    }
    int unlink(const std::string& path) override { return FailingOps::unlink(listed(path).value_or(path)); }
    int syncFolder(const std::string& folder) override
    {
        return FailingOps::syncFolder(listed(folder).value_or(folder));
    }
    int close(int fd) override
    {
        disk_.held.erase(fd);
        return FailingOps::close(fd);
    }
    int readFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t limit) override
    {
        const auto entry = listed(path);
        if (FailingOps::readFile(entry.value_or(path), bytes, limit) != 0)
            return -1;
        const auto old = disk_.cached.find(path);
        if (disk_.inodePerSpelling && entry && *entry != path && old != disk_.cached.end())
            bytes.assign(old->second.begin(), old->second.begin() + std::min(limit, old->second.size()));
        return 0;
    }
    int rename(const std::string& from, const std::string& to) override
    {
        const auto entry = listed(to);
        if (entry && disk_.inodePerSpelling) {
            for (const auto& [fd, path] : disk_.held) {
                if (listed(path) == entry && path != to) {
                    disk_.dead = true;
                    errno = ECONNABORTED;
                    return -1;
                }
            }
        }
        if (entry && *entry != to && FailingOps::unlink(*entry) != 0)
            return -1;
        return FailingOps::rename(listed(from).value_or(from), inListedFolder(to));
    }

protected:
    // A file held open is held under the name it was renamed to.
    void renamed(const std::string& from, const std::string& to) override
    {
        for (auto& [fd, path] : disk_.held) {
            if (path == from)
                path = to;
        }
    }

private:
    static QString decoded(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

    // The entry a path finds: every name on it as its folder lists it exactly, else
    // one that differs only in case.
    static std::optional<std::string> listed(const std::string& path)
    {
        const QString wanted = QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(decoded(path)));
        QString found;
        for (const QString& name : wanted.split('/', Qt::SkipEmptyParts)) {
            const QStringList names =
                QDir(found.isEmpty() ? "/" : found).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
            QString match = names.contains(name) ? name : QString();
            for (int i = 0; match.isEmpty() && i < names.size(); ++i) {
                if (names[i].compare(name, Qt::CaseInsensitive) == 0)
                    match = names[i];
            }
            if (match.isEmpty())
                return std::nullopt;
            found += "/" + match;
        }
        const std::string onDisk = local(found.isEmpty() ? "/" : found);
        return onDisk == local(wanted) ? path : onDisk;
    }

    // A new name, in the folder its path finds.
    static std::string inListedFolder(const std::string& path)
    {
        const QFileInfo wanted(decoded(path));
        const auto folder = listed(local(wanted.path()));
        return folder ? *folder + "/" + local(wanted.fileName()) : path;
    }

    CaseBlindDisk& disk_;
};

// What happens on disk around a save, beyond writing the game at `game`.
enum Setup {
    Plain,
    GameIsLink,         // the path chosen is a symbolic link to real/<name>
    BackupIsHardLink,   // the backup's name is a second name of the game
    BackupIsLink,       // the backup's name is a symbolic link to the game
    ChangedInPlace,     // after the load another program changes a byte of the game
    Replaced,           // ... puts a new file with other bytes in its place
    ReplacedSameBytes,  // ... puts a new file with the same bytes in its place
    Emptied,            // ... empties it
    Grown,              // ... adds a byte to it
    Deleted,            // ... deletes it
    Pipe,               // ... puts a named pipe in its place
    Unrelated,          // a file named like the folder plus "bak" lies beside the folder
};

} // namespace

Q_DECLARE_METATYPE(Setup)

class TestSave : public QObject {
    Q_OBJECT

private slots:
    void backupPath_data();
    void backupPath();
    void namesAlike_data();
    void namesAlike();
    void tail_data();
    void tail();
    void tailOfTinyImage();
    void roundTrip_data();
    void roundTrip();
    void backup_data();
    void backup();
    void onDisk_data();
    void onDisk();
    void backupNameIsTheGame_data();
    void backupNameIsTheGame();
    void chosenInOtherCase_data();
    void chosenInOtherCase();
    void ownerAndMode_data();
    void ownerAndMode();
    void interruptedThenSaved_data();
    void interruptedThenSaved();
    void lateChange_data();
    void lateChange();
    void racingSaves_data();
    void racingSaves();
    void sharedBackupName_data();
    void sharedBackupName();
    void failureAtEachStep_data();
    void failureAtEachStep();
};

void TestSave::backupPath_data()
{
    QTest::addColumn<QString>("game");
    QTest::addColumn<QString>("backup");
    QTest::newRow("extension") << "/saves/game1.ASG" << "/saves/game1.bak";
    QTest::newRow("small letters") << "/saves/game1.asg" << "/saves/game1.bak";
    QTest::newRow("no extension") << "/saves/game1" << "/saves/gabak";
    QTest::newRow("dots in the folder") << "/a.b/c.d/save" << "/a.b/c.d/sbak";
    QTest::newRow("three characters") << "/saves/ABC" << "/saves/bak";
    QTest::newRow("two characters stay in the folder") << "/saves/sub/AB" << "/saves/sub/ABbak";
    QTest::newRow("one character") << "sub/A" << "sub/Abak";
    QTest::newRow("no folder") << "AB" << "ABbak";
    QTest::newRow("multi-byte last character") << "/saves/GAME.ASé" << "/saves/GAME.bak";
    QTest::newRow("three multi-byte characters") << "/saves/GAME.éüß" << "/saves/GAME.bak";
    QTest::newRow("two multi-byte characters") << "/saves/é€" << "/saves/é€bak";
}

void TestSave::backupPath()
{
    QFETCH(QString, game);
    QFETCH(QString, backup);
    QCOMPARE(QString::fromUtf8(backupPathFor(game.toStdString())), backup);
}

// Which names a disk that ignores case takes for one, and which listed entry a name
// is: `listed` is the folder's listing, `entry` what entryIn finds there ("" none,
// "several").
void TestSave::namesAlike_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("alike");
    QTest::addColumn<QByteArrayList>("listed");
    QTest::addColumn<QByteArray>("entry");

    QTest::newRow("ASCII") << QByteArray("game1.asg") << QByteArray("GAME1.ASG") << true
                           << QByteArrayList{"x", "GAME1.ASG"} << QByteArray("GAME1.ASG");
    QTest::newRow("a prefix") << QByteArray("GAME1.AS") << QByteArray("game1.asg") << false
                              << QByteArrayList{"game1.asg"} << QByteArray();
    QTest::newRow("longer") << QByteArray("game1.asgx") << QByteArray("GAME1.ASG") << false
                            << QByteArrayList{"GAME1.ASG"} << QByteArray();
    QTest::newRow("listed exactly beside another spelling")
        << QByteArray("game1.asg") << QByteArray("GAME1.ASG") << true << QByteArrayList{"GAME1.ASG", "game1.asg"}
        << QByteArray("game1.asg");
    QTest::newRow("two other spellings") << QByteArray("game1.asg") << QByteArray("Game1.asg") << true
                                         << QByteArrayList{"GAME1.ASG", "Game1.asg"} << QByteArray("several");
    QTest::newRow("Latin letters beyond ASCII")
        << QByteArray("ä1.asg") << QByteArray("Ä1.ASG") << true << QByteArrayList{"Ä1.ASG"} << QByteArray("Ä1.ASG");
    QTest::newRow("Cyrillic") << QByteArray("сохран") << QByteArray("СОХРАН") << true << QByteArrayList{"СОХРАН"}
                              << QByteArray("СОХРАН");
    QTest::newRow("final sigma") << QByteArray("ς") << QByteArray("σ") << true << QByteArrayList{"Σ"}
                                 << QByteArray("Σ");
    QTest::newRow("an accent is not case") << QByteArray("é") << QByteArray("E") << false << QByteArrayList{"E"}
                                           << QByteArray();
    // Bytes of another encoding compare as themselves: Latin-1 Ä and ä.
    QTest::newRow("not UTF-8") << QByteArray("\xC4") << QByteArray("\xE4") << false << QByteArrayList{"\xE4"}
                               << QByteArray();
    QTest::newRow("not UTF-8, same bytes") << QByteArray("a\xC4") << QByteArray("A\xC4") << true
                                           << QByteArrayList{"A\xC4"} << QByteArray("A\xC4");
}

void TestSave::namesAlike()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, alike);
    QFETCH(QByteArrayList, listed);
    QFETCH(QByteArray, entry);

    QCOMPARE(equalIgnoringCase(a.toStdString(), b.toStdString()), alike);
    QCOMPARE(equalIgnoringCase(b.toStdString(), a.toStdString()), alike);
    std::vector<std::string> listing;
    for (const QByteArray& name : listed)
        listing.push_back(name.toStdString());
    const Entry found = entryIn(listing, a.toStdString());
    if (entry == "several") {
        QCOMPARE(found.found, Entry::Several);
    } else if (entry.isEmpty()) {
        QCOMPARE(found.found, Entry::NotListed);
    } else {
        QCOMPARE(found.found, entry == a ? Entry::Listed : Entry::OtherCase);
        QCOMPARE(QByteArray::fromStdString(found.name), entry);
    }
}

// crOffset/lfOffset: where CR and LF land (-1: nowhere); every other byte is the image's.
void TestSave::tail_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("crOffset");
    QTest::addColumn<int>("lfOffset");
    QTest::newRow("20663: the last byte is a count") << 20663 << 20661 << -1;
    QTest::newRow("20664: the last count is next to last") << 20664 << -1 << 20663;
    QTest::newRow("20665: the tail is past every count") << 20665 << 20663 << 20664;
    QTest::newRow("21000") << 21000 << 20998 << 20999;
}

void TestSave::tail()
{
    QFETCH(int, length);
    QFETCH(int, crOffset);
    QFETCH(int, lfOffset);

    // The last count holds a value that is neither CR nor LF, so a written tail shows.
    const std::vector<std::uint8_t> image =
        GameBuilder(static_cast<std::size_t>(length)).pattern().supplyCount(156, 77).bytes();
    std::vector<std::uint8_t> expected = image;
    if (crOffset >= 0)
        expected[static_cast<std::size_t>(crOffset)] = 13;
    if (lfOffset >= 0)
        expected[static_cast<std::size_t>(lfOffset)] = 10;
    QCOMPARE(expected[20662], std::uint8_t{77});

    QVERIFY(savedBytes(GameData(image)) == expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(kGameName);
    writeBytes(path, image);
    const SaveResult result = save(loadFrom(path), path);
    QVERIFY2(result.saved, result.reason.c_str());
    QVERIFY(readBytes(path) == expected);
}

void TestSave::tailOfTinyImage()
{
    QVERIFY(savedBytes(GameData()).empty());
    QVERIFY(savedBytes(GameData({65})) == std::vector<std::uint8_t>{10});
    QVERIFY(savedBytes(GameData({65, 66})) == (std::vector<std::uint8_t>{13, 10}));
}

void TestSave::roundTrip_data()
{
    QTest::addColumn<bool>("endsInCrLf");
    QTest::addColumn<bool>("edited");
    QTest::newRow("every byte value, saved straight after load") << false << false;
    QTest::newRow("already ending in CR LF comes back identical") << true << false;
    QTest::newRow("edited bytes are written, the rest kept") << false << true;
}

void TestSave::roundTrip()
{
    QFETCH(bool, endsInCrLf);
    QFETCH(bool, edited);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(kGameName);
    GameBuilder builder(21000);
    builder.pattern();
    if (endsInCrLf)
        builder.byte(20998, 13).byte(20999, 10);
    const std::vector<std::uint8_t> original = builder.bytes();
    writeBytes(path, original);

    LoadResult loaded = loadFrom(path);
    std::vector<std::uint8_t> expected = withCrLf(original);
    if (edited) {
        // A name byte, a stat, a middle-name byte made "0", the first and last counts.
        for (const auto& [position, value] :
             {std::pair{37, 90}, {9, 100}, {67, 48}, {19015, 0}, {20663, 255}}) {
            loaded.game.set(position, value);
            expected[position - 1] = static_cast<std::uint8_t>(value);
        }
    }

    const SaveResult result = save(loaded, path);
    QVERIFY2(result.saved, result.reason.c_str());
    QVERIFY(result.reason.empty());
    const std::vector<std::uint8_t> saved = readBytes(path);
    QCOMPARE(saved.size(), original.size());
    QVERIFY(saved == expected);
    if (endsInCrLf && !edited)
        QVERIFY(saved == original);
}

void TestSave::backup_data()
{
    QTest::addColumn<bool>("backupExisted");
    QTest::newRow("a file of the backup name existed") << true;
    QTest::newRow("no file of the backup name") << false;
}

void TestSave::backup()
{
    QFETCH(bool, backupExisted);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString gamePath = dir.filePath(kGameName);
    const QString backupPath = dir.filePath(kBackupName);
    const std::vector<std::uint8_t> original = GameBuilder(21000).pattern().bytes();
    writeBytes(gamePath, original);
    if (backupExisted)
        writeBytes(backupPath, bytesOf("an older backup\r\n"));

    LoadResult loaded = loadFrom(gamePath);
    loaded.game.set(20663, 3);
    std::vector<std::uint8_t> expected = withCrLf(original);
    expected[20662] = 3;

    const SaveResult result = save(loaded, gamePath);
    QVERIFY2(result.saved, result.reason.c_str());
    QCOMPARE(QString::fromStdString(result.backupPath), backupPath);
    QVERIFY(readBytes(backupPath) == original);
    QVERIFY(readBytes(gamePath) == expected);
    QVERIFY(inodeOf(gamePath) != inodeOf(backupPath));
    QCOMPARE(treeOf(dir.path()), (QStringList{kGameName, kBackupName}));
}

// The game at `game` (relative to a fresh folder) is loaded, edited, something
// happens on disk (`setup`), and then it is saved. Saved: the file at the end of the
// game's path holds the edit, `backup` is a plain file of its own holding the loaded
// bytes, and the folder holds exactly `after`. Refused: nothing on disk changed.
void TestSave::onDisk_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("game");
    QTest::addColumn<QString>("backup"); // empty: refused
    QTest::addColumn<QStringList>("after");

    const QString longName = QString(251, 'n') + ".ASG"; // 255 bytes, the longest a name can be
    const QString longBackup = QString(251, 'n') + ".bak";

    QTest::newRow("plain") << Plain << "GAME.ASG" << "GAME.bak" << QStringList{"GAME.ASG", "GAME.bak"};
    QTest::newRow("game chosen through a link: the file it points to is saved, the link stays")
        << GameIsLink << "saves/GAME.ASG" << "saves/GAME.bak"
        << QStringList{"real/", "real/GAME.ASG", "saves/", "saves/GAME.ASG -> GAME.ASG", "saves/GAME.bak"};
    QTest::newRow("backup name hard-linked to the game is replaced")
        << BackupIsHardLink << "GAME.ASG" << "GAME.bak" << QStringList{"GAME.ASG", "GAME.bak"};
    QTest::newRow("backup name linked to the game is replaced")
        << BackupIsLink << "GAME.ASG" << "GAME.bak" << QStringList{"GAME.ASG", "GAME.bak"};
    QTest::newRow("game changed in place after the load") << ChangedInPlace << "GAME.ASG" << "" << QStringList{};
    QTest::newRow("game replaced by other bytes after the load") << Replaced << "GAME.ASG" << "" << QStringList{};
    QTest::newRow("game replaced by the same bytes after the load")
        << ReplacedSameBytes << "GAME.ASG" << "GAME.bak" << QStringList{"GAME.ASG", "GAME.bak"};
    QTest::newRow("game emptied after the load") << Emptied << "GAME.ASG" << "" << QStringList{};
    QTest::newRow("game grown after the load") << Grown << "GAME.ASG" << "" << QStringList{};
    QTest::newRow("game deleted after the load") << Deleted << "GAME.ASG" << "" << QStringList{};
    QTest::newRow("named pipe in the game's place after the load") << Pipe << "GAME.ASG" << "" << QStringList{};
    QTest::newRow("255-byte name") << Plain << longName << longBackup << QStringList{longName, longBackup};
    QTest::newRow("two-character name beside an unrelated file")
        << Unrelated << "sub/AB" << "sub/ABbak" << QStringList{"sub/", "sub/AB", "sub/ABbak", "subbak"};
    QTest::newRow("name ending in a multi-byte character")
        << Plain << "GAME.ASé" << "GAME.bak" << QStringList{"GAME.ASé", "GAME.bak"};
    QTest::newRow("capital BAK on a file system that respects case")
        << Plain << "GAME.BAK" << "GAME.bak" << QStringList{"GAME.BAK", "GAME.bak"};
}

void TestSave::onDisk()
{
    QFETCH(Setup, setup);
    QFETCH(QString, game);
    QFETCH(QString, backup);
    QFETCH(QStringList, after);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.path();
    const QString gamePath = root + "/" + game;
    const QString backupPath = root + "/" + backup;
    const std::vector<std::uint8_t> original = GameBuilder(21000).pattern().bytes();
    QVERIFY(QDir(root).mkpath(QFileInfo(gamePath).path()));

    QString realGame = gamePath;
    if (setup == GameIsLink) {
        QVERIFY(QDir(root).mkpath("real"));
        realGame = root + "/real/" + QFileInfo(game).fileName();
        QVERIFY(QFile::link("../real/" + QFileInfo(game).fileName(), gamePath));
    }
    writeBytes(realGame, original);
    if (setup == BackupIsHardLink)
        QCOMPARE(::link(local(gamePath).c_str(), local(backupPath).c_str()), 0);
    if (setup == BackupIsLink)
        QVERIFY(QFile::link(QFileInfo(game).fileName(), backupPath));
    const std::vector<std::uint8_t> unrelated = bytesOf("not a backup");
    if (setup == Unrelated)
        writeBytes(root + "/subbak", unrelated);

    LoadResult loaded = loadFrom(gamePath);
    loaded.game.set(37, 90);
    std::vector<std::uint8_t> expected = withCrLf(original);
    expected[36] = 90;

    std::vector<std::uint8_t> other = original;
    other[100] ^= 1;
    switch (setup) {
    case ChangedInPlace: {
        QFile file(gamePath);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(100));
        QCOMPARE(file.write(QByteArray(1, char(other[100]))), qint64(1));
        break;
    }
    case Replaced:
    case ReplacedSameBytes:
        writeBytes(root + "/other", setup == Replaced ? other : original);
        QVERIFY(::rename(local(root + "/other").c_str(), local(gamePath).c_str()) == 0);
        break;
    case Emptied:
        QVERIFY(QFile::resize(gamePath, 0));
        break;
    case Grown:
        QVERIFY(QFile::resize(gamePath, qint64(original.size()) + 1));
        break;
    case Deleted:
        QVERIFY(QFile::remove(gamePath));
        break;
    case Pipe:
        QVERIFY(QFile::remove(gamePath));
        QCOMPARE(::mkfifo(local(gamePath).c_str(), 0600), 0);
        break;
    default:
        break;
    }
    const auto before = snapshot(root);

    const SaveResult result = save(loaded, gamePath);

    if (backup.isEmpty()) {
        QVERIFY(!result.saved);
        QVERIFY2(result.reason.find("changed on disk after it was loaded") != std::string::npos, result.reason.c_str());
        QVERIFY(snapshot(root) == before);
        return;
    }
    QVERIFY2(result.saved, result.reason.c_str());
    QCOMPARE(QFile::decodeName(QByteArray::fromStdString(result.backupPath)), backupPath);
    QCOMPARE(readBytes(realGame), expected);
    QCOMPARE(readBytes(backupPath), original);
    QVERIFY(S_ISREG(lstatOf(backupPath).st_mode));
    QVERIFY(inodeOf(backupPath) != inodeOf(realGame));
    if (setup == GameIsLink)
        QVERIFY(S_ISLNK(lstatOf(gamePath).st_mode));
    if (setup == Unrelated)
        QCOMPARE(readBytes(root + "/subbak"), unrelated);
    QCOMPARE(treeOf(root), after);
}

// How a disk matches names.
enum Disk { CaseSensitive, CaseBlind, CaseBlindInodePerSpelling };

// File operations on a disk that respects case, or on `caseBlindDisk`, which saves
// racing on it share.
std::unique_ptr<FailingOps> opsOn(int disk, CaseBlindDisk& caseBlindDisk)
{
    if (disk == CaseSensitive)
        return std::make_unique<FailingOps>();
    return std::make_unique<CaseBlindOps>(caseBlindDisk);
}

// Refused only where writing the backup would replace the game's own entry, or where
// the folder lists several entries a name could be. The game may be chosen in another
// spelling than its folder lists, and the folder's listing, not the spelling chosen,
// tells which entry the game and its backup are.
void TestSave::backupNameIsTheGame_data()
{
    QTest::addColumn<QString>("gameName");
    QTest::addColumn<QString>("chosen"); // the spelling the save is given; empty: as on disk
    QTest::addColumn<QString>("linkTarget"); // the game is a link to this file, if not empty
    QTest::addColumn<QStringList>("beside"); // files beside the game, "=link" a hard link of it
    QTest::addColumn<int>("disk");
    QTest::addColumn<int>("folder");
    QTest::addColumn<QString>("backupAs"); // where the backup lands; empty: refused
    QTest::addColumn<QString>("reason"); // the words of the refusal

    const QString replaces = "replace the game file itself";
    const QString several = "several files in its folder";
    const int blind = CaseBlind, perSpelling = CaseBlindInodePerSpelling, sensitive = CaseSensitive;
    const int listable = Listable, unlisted = Unlisted;
    QTest::newRow("named .bak") << "game1.bak" << "" << "" << QStringList{} << sensitive << listable << "" << replaces;
    QTest::newRow("named .BaK where case is ignored")
        << "game1.BaK" << "" << "" << QStringList{} << blind << listable << "" << replaces;
    QTest::newRow("named BAK without a dot where case is ignored")
        << "game1BAK" << "" << "" << QStringList{} << blind << listable << "" << replaces;
    QTest::newRow("a link to the file the backup is named like")
        << "game1.ASG" << "" << "game1.bak" << QStringList{} << sensitive << listable << "" << replaces;
    QTest::newRow("plain name where case is ignored")
        << "game1.ASG" << "" << "" << QStringList{} << blind << listable << kBackupName << "";
    QTest::newRow("named .BAK where each spelling has its own inode")
        << "game1.BAK" << "" << "" << QStringList{} << perSpelling << listable << "" << replaces;
    QTest::newRow("named .BAK where each spelling has its own inode, folder not listed")
        << "game1.BAK" << "" << "" << QStringList{} << perSpelling << unlisted << "" << replaces;
    QTest::newRow("plain name where each spelling has its own inode")
        << "game1.ASG" << "" << "" << QStringList{} << perSpelling << listable << kBackupName << "";
    QTest::newRow("plain name beside a backup spelled .BAK where each spelling has its own inode: kept so")
        << "game1.ASG" << "" << "" << QStringList{"game1.BAK"} << perSpelling << listable << "game1.BAK" << "";
    QTest::newRow("backup name a hard link of the game, folder not listed")
        << "game1.ASG" << "" << "" << QStringList{"=link"} << sensitive << unlisted << kBackupName << "";
    // Without the listing a file of its own cannot be told from the game's entry spelled otherwise.
    QTest::newRow("named .BAK beside a file game1.bak, folder not listed")
        << "game1.BAK" << "" << "" << QStringList{"game1.bak"} << sensitive << unlisted << "" << replaces;
    QTest::newRow("named .BAK beside a file game1.bak where case counts")
        << "game1.BAK" << "" << "" << QStringList{"game1.bak"} << sensitive << listable << kBackupName << "";
    QTest::newRow("game1.asg beside GAME1.ASG where case counts")
        << "game1.asg" << "" << "" << QStringList{"GAME1.ASG"} << sensitive << listable << kBackupName << "";
    QTest::newRow("the folder lists game1.bak, chosen as game1.BAK")
        << "game1.bak" << "game1.BAK" << "" << QStringList{} << perSpelling << listable << "" << replaces;
    QTest::newRow("the folder lists game1.bak, chosen as game1.BAK, one inode")
        << "game1.bak" << "game1.BAK" << "" << QStringList{} << blind << listable << "" << replaces;
    QTest::newRow("the folder lists game1.bak, chosen as game1.BAK, folder not listed")
        << "game1.bak" << "game1.BAK" << "" << QStringList{} << perSpelling << unlisted << "" << replaces;
    QTest::newRow("two listed names differ from the one chosen only in case")
        << "GAME1.ASG" << "game1.asg" << "" << QStringList{"Game1.ASG"} << perSpelling << listable << "" << several;
    QTest::newRow("two listed names differ from the backup's only in case, where case counts")
        << "game1.ASG" << "" << "" << QStringList{"GAME1.BAK", "Game1.Bak"} << sensitive << listable << kBackupName
        << "";
    QTest::newRow("two listed names differ from the backup's only in case")
        << "game1.ASG" << "" << "" << QStringList{"GAME1.BAK", "Game1.Bak"} << blind << listable << "" << several;
}

void TestSave::backupNameIsTheGame()
{
    QFETCH(QString, gameName);
    QFETCH(QString, chosen);
    QFETCH(QString, linkTarget);
    QFETCH(QStringList, beside);
    QFETCH(int, disk);
    QFETCH(int, folder);
    QFETCH(QString, backupAs);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString gamePath = dir.filePath(gameName);
    const std::vector<std::uint8_t> original = GameBuilder(21000).pattern().bytes();
    if (linkTarget.isEmpty()) {
        writeBytes(gamePath, original);
    } else {
        writeBytes(dir.filePath(linkTarget), original);
        QVERIFY(QFile::link(linkTarget, gamePath));
    }
    for (const QString& name : beside) {
        if (name == "=link")
            QCOMPARE(::link(local(gamePath).c_str(), local(dir.filePath(kBackupName)).c_str()), 0);
        else
            writeBytes(dir.filePath(name), bytesOf("an older backup"));
    }
    const auto before = snapshot(dir.path());

    LoadResult loaded = loadFrom(gamePath);
    loaded.game.set(37, 90);
    CaseBlindDisk caseBlindDisk(disk == CaseBlindInodePerSpelling);
    CaseBlindOps caseBlindOps(caseBlindDisk);
    FailingOps plainOps;
    FailingOps& ops = disk == CaseSensitive ? plainOps : caseBlindOps;
    if (folder == Unlisted)
        ops.failAlways(ListFolder, EACCES);
    const SaveResult result =
        saveGame(loaded.game, loaded.loaded, local(dir.filePath(chosen.isEmpty() ? gameName : chosen)), ops);

    QVERIFY2(!caseBlindDisk.dead, "the disk's driver died under the save");
    QCOMPARE(result.saved, !backupAs.isEmpty());
    if (backupAs.isEmpty()) {
        QVERIFY2(result.reason.find(reason.toStdString()) != std::string::npos, result.reason.c_str());
        QVERIFY(snapshot(dir.path()) == before);
        return;
    }
    QCOMPARE(readBytes(gamePath)[36], std::uint8_t{90});
    QCOMPARE(readBytes(dir.filePath(backupAs)), original);
    QVERIFY(inodeOf(dir.filePath(backupAs)) != inodeOf(gamePath));
    QCOMPARE(treeOf(dir.path()).filter(".pombrel-"), QStringList{});
}

// What another program does around a save on a disk that ignores case.
enum Meanwhile {
    Nothing,
    NewerAfterLoad,       // the game writes newer bytes through the spelling listed after the load
    RenamedBeforeListing  // another program renames the game to GAME1.ASG as the save lists its folder
};

// A game chosen by another spelling than the disk lists, of its name, its folder or
// the file a link leads to, is read and written through the spelling listed: the
// driver may keep old bytes for the other, and on a disk where case counts a name
// listed otherwise is another file. The first of `onDisk` holds the game ("a -> b" a
// link), the others older backups. Saved: the tree holds exactly `game` (the edit),
// `backup` (the bytes on disk at the load) and the links. Refused: `backup` holds
// the reason's words. Either way the disk is still there.
void TestSave::chosenInOtherCase_data()
{
    QTest::addColumn<QStringList>("onDisk");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("disk");
    QTest::addColumn<int>("folder");
    QTest::addColumn<QString>("cachedAs"); // a spelling for which the driver keeps bytes read before
    QTest::addColumn<int>("meanwhile");
    QTest::addColumn<QString>("game"); // empty: refused
    QTest::addColumn<QString>("backup");

    const int perSpelling = CaseBlindInodePerSpelling;
    const int listable = Listable;
    const int nothing = Nothing;
    QTest::newRow("listed GAME1.ASG, chosen as game1.asg: keeps its spelling")
        << QStringList{"GAME1.ASG"} << "game1.asg" << perSpelling << listable << "" << nothing << "GAME1.ASG"
        << "game1.bak";
    QTest::newRow("listed GAME1.ASG beside an older GAME1.BAK, chosen as game1.asg: both keep theirs")
        << QStringList{"GAME1.ASG", "GAME1.BAK"} << "game1.asg" << perSpelling << listable << "" << nothing
        << "GAME1.ASG" << "GAME1.BAK";
    // Without the listing the spelling chosen is used throughout, for the lock as for the renames.
    QTest::newRow("listed GAME1.ASG, chosen as game1.asg, folder not listed")
        << QStringList{"GAME1.ASG"} << "game1.asg" << perSpelling << int(Unlisted) << "" << nothing << "game1.asg"
        << "game1.bak";
    QTest::newRow("the folder listed as SAVES, chosen as saves")
        << QStringList{"SAVES/GAME1.ASG"} << "saves/GAME1.ASG" << perSpelling << listable << "saves/GAME1.ASG"
        << nothing << "SAVES/GAME1.ASG" << "SAVES/GAME1.bak";
    QTest::newRow("the folder listed as SAVES, chosen as saves, the game writes through SAVES after the load")
        << QStringList{"SAVES/GAME1.ASG"} << "saves/GAME1.ASG" << perSpelling << listable << "saves/GAME1.ASG"
        << int(NewerAfterLoad) << "" << "changed on disk after it was loaded";
    QTest::newRow("a link to game1.asg, the folder lists GAME1.ASG")
        << QStringList{"GAME1.ASG", "link.ASG -> game1.asg"} << "link.ASG" << perSpelling << listable << "game1.asg"
        << nothing << "GAME1.ASG" << "link.bak";
    QTest::newRow("Ä1.ASG listed, chosen as ä1.asg")
        << QStringList{"Ä1.ASG"} << "ä1.asg" << perSpelling << listable << "ä1.asg" << nothing << "Ä1.ASG"
        << "ä1.bak";
    QTest::newRow("renamed to GAME1.ASG as its folder is listed, where case counts")
        << QStringList{"game1.asg"} << "game1.asg" << int(CaseSensitive) << listable << "" << int(RenamedBeforeListing)
        << "" << "changed on disk after it was loaded";
}

void TestSave::chosenInOtherCase()
{
    QFETCH(QStringList, onDisk);
    QFETCH(QString, chosen);
    QFETCH(int, disk);
    QFETCH(int, folder);
    QFETCH(QString, cachedAs);
    QFETCH(int, meanwhile);
    QFETCH(QString, game);
    QFETCH(QString, backup);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::vector<std::uint8_t> older = GameBuilder(21000).pattern().bytes();
    std::vector<std::uint8_t> original = older, newer = older;
    original[100] ^= 1;
    newer[100] ^= 2;
    QStringList links;
    for (const QString& entry : onDisk) {
        const QString name = entry.section(" -> ", 0, 0);
        QVERIFY(QDir(dir.path()).mkpath(QFileInfo(dir.filePath(name)).path()));
        if (entry.contains(" -> ")) {
            QVERIFY(QFile::link(entry.section(" -> ", 1), dir.filePath(name)));
            links << entry;
        } else {
            writeBytes(dir.filePath(name), entry == onDisk.first() ? original : bytesOf("an older backup"));
        }
    }

    CaseBlindDisk caseBlindDisk(disk == CaseBlindInodePerSpelling);
    CaseBlindOps caseBlindOps(caseBlindDisk);
    FailingOps plainOps;
    FailingOps& ops = disk == CaseSensitive ? plainOps : caseBlindOps;
    // Bytes read through that spelling once: at the load where the game writes later,
    // else long before.
    if (!cachedAs.isEmpty())
        caseBlindDisk.cached[local(dir.filePath(cachedAs))] = meanwhile == NewerAfterLoad ? original : older;
    LoadResult loaded = loadGame(local(dir.filePath(chosen)), ops);
    QCOMPARE(loaded.error, LoadError::None);
    QVERIFY(loaded.loaded == original);
    loaded.game.set(37, 90);
    // The load opens the file itself, which this stand-in for the disk cannot do
    // without the listing: only the save is kept from it.
    if (folder == Unlisted)
        ops.failAlways(ListFolder, EACCES);
    if (meanwhile == NewerAfterLoad)
        writeBytes(dir.filePath(onDisk.first()), newer);
    if (meanwhile == RenamedBeforeListing) {
        ops.actBeforeListing(local(dir.path()), [&] {
            QVERIFY(QFile::rename(dir.filePath(onDisk.first()), dir.filePath("GAME1.ASG")));
        });
    }
    const auto before = snapshot(dir.path());
    const SaveResult result = saveGame(loaded.game, loaded.loaded, local(dir.filePath(chosen)), ops);

    QVERIFY2(!caseBlindDisk.dead, "the disk's driver died under the save");
    QCOMPARE(result.saved, !game.isEmpty());
    if (game.isEmpty()) {
        QVERIFY2(result.reason.find(backup.toStdString()) != std::string::npos, result.reason.c_str());
        if (meanwhile == RenamedBeforeListing)
            QCOMPARE(treeOf(dir.path()), QStringList{"GAME1.ASG"});
        else
            QVERIFY(snapshot(dir.path()) == before);
        return;
    }
    QStringList after = QStringList{game, backup} + links;
    for (const QString& path : QStringList{game, backup}) {
        if (path.contains('/'))
            after << path.section('/', 0, 0) + "/";
    }
    after.removeDuplicates();
    after.sort();
    QCOMPARE(treeOf(dir.path()), after);
    QCOMPARE(readBytes(dir.filePath(game))[36], std::uint8_t{90});
    QCOMPARE(readBytes(dir.filePath(backup)), original);
}

// Who owns the game; the test runs as root.
enum Owner { Mine, Nobodys, MineInOtherGroup };

void TestSave::ownerAndMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("owner");
    QTest::addColumn<int>("chownFailures"); // the first calls refused, as to a user who may not give files away
    QTest::addColumn<int>("chmodError"); // every chmod fails so, as on a disk without permission bits
    QTest::addColumn<int>("expectedMode");
    QTest::addColumn<bool>("ownerKept");

    QTest::newRow("0640") << 0640 << int(Mine) << 0 << 0 << 0640 << true;
    QTest::newRow("0604") << 0604 << int(Mine) << 0 << 0 << 0604 << true;
    QTest::newRow("another user's game, owner kept") << 06750 << int(Nobodys) << 0 << 0 << 06750 << true;
    QTest::newRow("owner may not be set: no set-ID bits") << 06750 << int(Nobodys) << 2 << 0 << 0750 << false;
    QTest::newRow("only the group may be set: no set-ID bits") << 06750 << int(Nobodys) << 1 << 0 << 0750 << false;
    QTest::newRow("only the group cannot be kept: no set-ID bits")
        << 06750 << int(MineInOtherGroup) << 2 << 0 << 0750 << false;
    // The new files stay as private as they were made, and gain no set-ID bits.
    QTest::newRow("mode cannot be set (ENOSYS)") << 06750 << int(Mine) << 0 << ENOSYS << 0600 << true;
    QTest::newRow("mode may not be set (EPERM)") << 0644 << int(Mine) << 0 << EPERM << 0600 << true;
    QTest::newRow("mode not supported (EOPNOTSUPP)") << 0644 << int(Mine) << 0 << EOPNOTSUPP << 0600 << true;
}

void TestSave::ownerAndMode()
{
    QFETCH(int, mode);
    QFETCH(int, owner);
    QFETCH(int, chownFailures);
    QFETCH(int, chmodError);
    QFETCH(int, expectedMode);
    QFETCH(bool, ownerKept);

    const passwd* nobody = ::getpwnam("nobody");
    const group* nogroup = ::getgrnam("nogroup");
    if (owner != Mine && (!canActAsNobody() || !nogroup))
        QSKIP("giving a file to another user needs root, the user nobody and the group nogroup");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString gamePath = dir.filePath(kGameName);
    const QString backupPath = dir.filePath(kBackupName);
    writeBytes(gamePath, GameBuilder(21000).pattern().bytes());
    if (owner != Mine)
        QCOMPARE(::chown(local(gamePath).c_str(), owner == Nobodys ? nobody->pw_uid : ::geteuid(), nogroup->gr_gid), 0);
    QCOMPARE(::chmod(local(gamePath).c_str(), static_cast<mode_t>(mode)), 0);
    const struct stat game = lstatOf(gamePath);

    const LoadResult loaded = loadFrom(gamePath);
    FailingOps ops;
    // Each of the two new files (game, then backup) tries the owner and group, then the group alone.
    for (int nth = 1; nth <= chownFailures; ++nth) {
        ops.failAt(Chown, nth, EPERM);
        ops.failAt(Chown, nth + 2, EPERM);
    }
    if (chmodError)
        ops.failAlways(Chmod, chmodError);
    const SaveResult result = saveGame(loaded.game, loaded.loaded, local(gamePath), ops);
    QVERIFY2(result.saved, result.reason.c_str());

    for (const QString& path : {gamePath, backupPath}) {
        const struct stat info = lstatOf(path);
        QCOMPARE(info.st_mode & 07777, static_cast<mode_t>(expectedMode));
        QCOMPARE(info.st_uid == game.st_uid && info.st_gid == game.st_gid, ownerKept);
    }
}

// A save that dies midway leaves its temporary files; the next save of the same game
// takes them away once they are a minute old, locks or not, and leaves every other
// file alone.
void TestSave::interruptedThenSaved_data()
{
    QTest::addColumn<int>("dieOp");
    QTest::addColumn<int>("dieNth");
    QTest::addColumn<QStringList>("leftAfterDeath"); // besides the game: "new", "backup" temporaries, "game1.bak"
    QTest::addColumn<QString>("dyingChose"); // the spelling the dying save was given, on a disk that ignores case
    QTest::addColumn<int>("lockError"); // every lock of the next save fails so; 0: locks work
    QTest::addColumn<int>("age"); // seconds since the leftovers last changed, negative: in the future
    QTest::addColumn<bool>("locked"); // by a save still running, as a slow one may
    QTest::addColumn<bool>("removed");

    const QStringList both{"new", "backup"};
    QTest::newRow("after writing the new copy")
        << int(Sync) << 1 << QStringList{"new"} << kGameName << 0 << 600 << false << true;
    QTest::newRow("after writing both copies") << int(Rename) << 1 << both << kGameName << 0 << 600 << false << true;
    QTest::newRow("before the last rename")
        << int(Rename) << 2 << QStringList{"new", "game1.bak"} << kGameName << 0 << 600 << false << true;
    QTest::newRow("after writing both copies, the game chosen as GAME1.asg")
        << int(Rename) << 1 << both << "GAME1.asg" << 0 << 600 << false << true;
    QTest::newRow("after writing both copies, still locked")
        << int(Rename) << 1 << both << kGameName << 0 << 600 << true << false;
    // A disk without locks: none can be taken, and none keeps a leftover.
    for (const auto& [error, name] : {std::pair{ENOLCK, "ENOLCK"}, {EOPNOTSUPP, "EOPNOTSUPP"}, {ENOSYS, "ENOSYS"},
                                      {EINTR, "EINTR"}})
        QTest::addRow("after writing both copies, no locks (%s)", name)
            << int(Rename) << 1 << both << kGameName << error << 600 << false << true;
    // Another save may be using them still, between making and locking them.
    QTest::newRow("after writing both copies 30 s ago")
        << int(Rename) << 1 << both << kGameName << 0 << 30 << false << false;
    QTest::newRow("after writing both copies 30 s ago, no locks (ENOLCK)")
        << int(Rename) << 1 << both << kGameName << ENOLCK << 30 << false << false;
    QTest::newRow("after writing both copies, changed in the future")
        << int(Rename) << 1 << both << kGameName << 0 << -600 << false << false;
}

void TestSave::interruptedThenSaved()
{
    QFETCH(int, dieOp);
    QFETCH(int, dieNth);
    QFETCH(QStringList, leftAfterDeath);
    QFETCH(QString, dyingChose);
    QFETCH(int, lockError);
    QFETCH(int, age);
    QFETCH(bool, locked);
    QFETCH(bool, removed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString gamePath = dir.filePath(kGameName);
    const std::vector<std::uint8_t> original = GameBuilder(21000).pattern().bytes();
    writeBytes(gamePath, original);
    // Files that only look like a save's leftovers, and another game's.
    const QStringList others{".keep", ".game1.ASG.new.abc123", "OTHER.ASG"};
    for (const QString& name : others)
        writeBytes(dir.filePath(name), bytesOf("someone else's"));

    LoadResult loaded = loadFrom(gamePath);
    loaded.game.set(37, 90);
    {
        // The other game's save dies too, leaving its own temporary file.
        FailingOps ops;
        ops.dieAt(Sync, 1);
        const std::vector<std::uint8_t> text = bytesOf("someone else's");
        QVERIFY(!saveGame(GameData(text), text, local(dir.filePath("OTHER.ASG")), ops).saved);
    }
    const QStringList otherLeftovers = treeOf(dir.path()).filter(".pombrel-");
    QCOMPARE(otherLeftovers.size(), 1);

    CaseBlindDisk caseBlindDisk(true);
    CaseBlindOps dying(caseBlindDisk);
    dying.dieAt(Op(dieOp), dieNth);
    QVERIFY(!saveGame(loaded.game, loaded.loaded, local(dir.filePath(dyingChose)), dying).saved);
    const QStringList left = treeOf(dir.path());
    QCOMPARE(left.filter(".pombrel-").size(), 1 + int(leftAfterDeath.contains("new")) + int(leftAfterDeath.contains("backup")));
    QCOMPARE(left.contains(kBackupName), leftAfterDeath.contains(kBackupName));
    QCOMPARE(readBytes(gamePath), original);
    // Names that begin like this game's leftovers but end otherwise: of another length,
    // or with a character mkstemp never puts there.
    QStringList leftovers, lookalikes;
    for (const QString& name : left.filter(".pombrel-")) {
        if (otherLeftovers.contains(name))
            continue;
        leftovers << name;
        const QString stem = name.chopped(6);
        lookalikes << stem + "abcde" << stem + "abcdefg" << stem + "abc.de" << stem + "abc-de";
    }
    for (const QString& name : lookalikes)
        writeBytes(dir.filePath(name), bytesOf("someone else's"));
    // Only their names, not their age, keep the files that are not this game's leftovers.
    for (const QString& name : otherLeftovers + lookalikes)
        QVERIFY(changedAgo(dir.filePath(name), 600));
    for (const QString& name : leftovers)
        QVERIFY(changedAgo(dir.filePath(name), age));

    // A save refused at its first check leaves the leftovers too.
    std::vector<std::uint8_t> notOnDisk = loaded.loaded;
    notOnDisk[100] ^= 1;
    const auto beforeRefused = snapshot(dir.path());
    QVERIFY(!saveGame(loaded.game, notOnDisk, local(gamePath)).saved);
    QVERIFY(snapshot(dir.path()) == beforeRefused);

    FailingOps ops;
    if (lockError)
        ops.failAlways(LockFile, lockError);
    std::vector<std::unique_ptr<QFile>> stillRunning;
    for (const QString& name : locked ? leftovers : QStringList{}) {
        stillRunning.push_back(std::make_unique<QFile>(dir.filePath(name)));
        QVERIFY(stillRunning.back()->open(QIODevice::ReadOnly));
        QCOMPARE(::flock(stillRunning.back()->handle(), LOCK_EX | LOCK_NB), 0);
    }
    const SaveResult result = saveGame(loaded.game, loaded.loaded, local(gamePath), ops);
    QVERIFY2(result.saved, result.reason.c_str());
    QStringList expected = others + otherLeftovers + lookalikes + QStringList{kGameName, kBackupName};
    if (!removed)
        expected += leftovers;
    expected.sort();
    QCOMPARE(treeOf(dir.path()), expected);
    QCOMPARE(readBytes(dir.filePath(kBackupName)), original);
    QVERIFY(readBytes(gamePath) != original);
}

// Another program writes the game while the save writes and flushes its copies: from
// inside the last flush before the new copy would take the game's name.
void TestSave::lateChange_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("saved");
    QTest::newRow("changed in place") << ChangedInPlace << false;
    QTest::newRow("replaced by other bytes") << Replaced << false;
    QTest::newRow("deleted") << Deleted << false;
    QTest::newRow("grown by one byte") << Grown << false;
    QTest::newRow("replaced by the same bytes") << ReplacedSameBytes << true;
}

void TestSave::lateChange()
{
    QFETCH(Setup, setup);
    QFETCH(bool, saved);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString gamePath = dir.filePath(kGameName);
    const QString backupPath = dir.filePath(kBackupName);
    const std::vector<std::uint8_t> original = GameBuilder(21000).pattern().bytes();
    writeBytes(gamePath, original);
    writeBytes(backupPath, bytesOf("an older backup"));
    LoadResult loaded = loadFrom(gamePath);
    loaded.game.set(37, 90);
    // Changed in place: one byte, within the file or just past its end.
    const std::size_t changedAt = setup == Grown ? original.size() : 100;
    std::vector<std::uint8_t> other = original;
    other.resize(std::max(original.size(), changedAt + 1));
    other[changedAt] ^= 1;

    FailingOps ops;
    ops.actAt(SyncFolder, 1, [&] {
        if (setup == ChangedInPlace || setup == Grown) {
            QFile file(gamePath);
            if (file.open(QIODevice::ReadWrite) && file.seek(qint64(changedAt)))
                file.write(QByteArray(1, char(other[changedAt])));
        } else if (setup == Deleted) {
            QFile::remove(gamePath);
        } else {
            writeBytes(dir.filePath("other"), setup == Replaced ? other : original);
            ::rename(local(dir.filePath("other")).c_str(), local(gamePath).c_str());
        }
    });
    const SaveResult result = saveGame(loaded.game, loaded.loaded, local(gamePath), ops);
    QCOMPARE(ops.calls(SyncFolder), saved ? 2 : 1);

    QCOMPARE(result.saved, saved);
    QCOMPARE(readBytes(backupPath), original);
    if (saved) {
        QCOMPARE(readBytes(gamePath)[36], std::uint8_t{90});
        QCOMPARE(treeOf(dir.path()), (QStringList{kGameName, kBackupName}));
        return;
    }
    QVERIFY2(result.reason.find("changed on disk after it was loaded") != std::string::npos, result.reason.c_str());
    QVERIFY2(result.reason.ends_with("; it was left as it is, and its backup now holds the game as it was loaded, "
                                     "so exit and load it again."),
             result.reason.c_str());
    if (setup == Deleted) {
        QCOMPARE(treeOf(dir.path()), QStringList{kBackupName});
    } else {
        QCOMPARE(readBytes(gamePath), other);
        QCOMPARE(treeOf(dir.path()), (QStringList{kGameName, kBackupName}));
    }
}

void TestSave::racingSaves_data()
{
    QTest::addColumn<int>("folder");
    QTest::addColumn<int>("disk");
    QTest::addColumn<QString>("game");
    QTest::addColumn<QString>("secondChose"); // the spelling the second save was given
    QTest::addColumn<int>("atRename"); // the first save's rename before which the second runs

    QTest::newRow("folder that can be listed") << int(Listable) << int(CaseSensitive) << kGameName << kGameName << 1;
    QTest::newRow("folder that cannot be listed")
        << int(Unlisted) << int(CaseSensitive) << kGameName << kGameName << 1;
    QTest::newRow("folder -wx, backup name a hard link of the game")
        << int(WriteSearchOnly) << int(CaseSensitive) << kGameName << kGameName << 1;
    QTest::newRow("just before the first's last rename")
        << int(Listable) << int(CaseSensitive) << kGameName << kGameName << 2;
    QTest::newRow("the game chosen as GAME1.asg where each spelling has its own inode")
        << int(Listable) << int(CaseBlindInodePerSpelling) << kGameName << "GAME1.asg" << 1;
    QTest::newRow("Ä1.ASG chosen as ä1.asg where each spelling has its own inode")
        << int(Listable) << int(CaseBlindInodePerSpelling) << "Ä1.ASG" << "ä1.asg" << 1;
}

// A second save of the same game while one is under way, as from a second copy of
// the editor: it is refused and neither leaves anything behind.
void TestSave::racingSaves()
{
    QFETCH(int, folder);
    QFETCH(int, disk);
    QFETCH(QString, game);
    QFETCH(QString, secondChose);
    QFETCH(int, atRename);
    if (folder == WriteSearchOnly && !canActAsNobody())
        QSKIP("saving as another user needs root and the user nobody");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString gamePath = dir.filePath(game);
    const QString backupPath = QFile::decodeName(QByteArray::fromStdString(backupPathFor(local(gamePath))));
    const std::vector<std::uint8_t> original = GameBuilder(21000).pattern().bytes();
    writeBytes(gamePath, original);
    LoadResult first = loadFrom(gamePath);
    LoadResult second = loadFrom(gamePath);
    first.game.set(37, 90);
    second.game.set(37, 91);
    if (folder == WriteSearchOnly) {
        QCOMPARE(::link(local(gamePath).c_str(), local(backupPath).c_str()), 0);
        QVERIFY(giveToNobody(dir.path(), gamePath));
    }

    // Bit 0: the first saved; bit 1: the second saved; bit 2: the second was told
    // another save is under way; bit 3: the disk's driver died.
    const auto race = [&] {
        CaseBlindDisk caseBlindDisk(true);
        const auto firstOps = opsOn(disk, caseBlindDisk), secondOps = opsOn(disk, caseBlindDisk);
        if (folder == Unlisted) {
            for (FailingOps* ops : {firstOps.get(), secondOps.get()}) {
                ops->failAlways(ListFolder, EACCES);
                ops->failAlways(SyncFolder, EACCES);
            }
        }
        SaveResult secondResult;
        firstOps->actAt(Rename, atRename, [&] {
            secondResult = saveGame(second.game, second.loaded, local(dir.filePath(secondChose)), *secondOps);
        });
        const SaveResult firstResult = saveGame(first.game, first.loaded, local(gamePath), *firstOps);
        if (!firstResult.saved)
            qWarning("%s", firstResult.reason.c_str());
        return int(firstResult.saved) | int(secondResult.saved) << 1
            | int(secondResult.reason.find("under way") != std::string::npos) << 2 | int(caseBlindDisk.dead) << 3;
    };
    const int outcome = folder == WriteSearchOnly ? asNobody(race) : race();
    if (folder == WriteSearchOnly)
        QCOMPARE(::chmod(local(dir.path()).c_str(), 0700), 0);

    QCOMPARE(outcome, 1 | 4);
    QCOMPARE(readBytes(gamePath)[36], std::uint8_t{90});
    QCOMPARE(readBytes(backupPath), original);
    QVERIFY(inodeOf(backupPath) != inodeOf(gamePath));
    QCOMPARE(treeOf(dir.path()), (QStringList{game, QFileInfo(backupPath).fileName()}));
    SaveResult secondResult;

    // Once the first has saved, the second finds a game that is no longer the one it loaded.
    secondResult = save(second, gamePath);
    QVERIFY(!secondResult.saved);
    QVERIFY2(secondResult.reason.find("changed on disk") != std::string::npos, secondResult.reason.c_str());
    QCOMPARE(readBytes(backupPath), original);
}

// Two games that share the names of their temporary files, saved at the same moment:
// whose backups share a name ("A.ASG" and "A.XYZ" both keep "A.bak"), or whose names
// differ only in case on a disk that respects it. Neither takes the other's temporary
// file for a leftover, and the disk survives.
enum Moment {
    BeforeCall,  // the second save runs just before the first's nth call of `op`
    BeforeLock,  // ... inside the first's nth createTemp, before the new file is locked
    AfterRename, // ... just after the first's nth rename
};

void TestSave::sharedBackupName_data()
{
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("secondName");
    QTest::addColumn<int>("disk");
    QTest::addColumn<int>("secondFolder"); // as the second save finds its folder
    QTest::addColumn<int>("moment");
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("nth");
    // The names that hold each game as it was loaded; empty where the other's took it.
    QTest::addColumn<QString>("firstBackup");
    QTest::addColumn<QString>("secondBackup");

    // The later rename wins a shared name.
    QTest::newRow("while the first writes its backup")
        << "A.ASG" << "A.XYZ" << int(CaseSensitive) << int(Listable)
        << int(BeforeCall) << int(Write) << 2 << "A.bak" << "";
    QTest::newRow("before the first's backup takes its name")
        << "A.ASG" << "A.XYZ" << int(CaseSensitive) << int(Listable)
        << int(BeforeCall) << int(Rename) << 1 << "A.bak" << "";
    QTest::newRow("between making and locking the first's backup")
        << "A.ASG" << "A.XYZ" << int(CaseSensitive) << int(Listable) << int(BeforeLock) << 0 << 2 << "A.bak" << "";
    QTest::newRow("GAME.ASG and game.asg, between making and locking the first's new copy")
        << "GAME.ASG" << "game.asg" << int(CaseSensitive) << int(Listable)
        << int(BeforeLock) << 0 << 1 << "GAME.bak" << "game.bak";
    QTest::newRow("GAME.ASG and game.asg, between making and locking the first's backup")
        << "GAME.ASG" << "game.asg" << int(CaseSensitive) << int(Listable)
        << int(BeforeLock) << 0 << 2 << "GAME.bak" << "game.bak";
    // exfat-fuse dies on a rename onto an entry held open under another spelling.
    // The second finds the backup's entry listed as A.bak, or, where it cannot list its
    // folder, renames onto a.bak.
    QTest::newRow("A.ASG and a.xyz where each spelling has its own inode, just after the first's backup has its name")
        << "A.ASG" << "a.xyz" << int(CaseBlindInodePerSpelling) << int(Listable) << int(AfterRename) << 0 << 1 << ""
        << "A.bak";
    QTest::newRow("A.ASG and a.xyz as before, the second's folder not listed")
        << "A.ASG" << "a.xyz" << int(CaseBlindInodePerSpelling) << int(Unlisted) << int(AfterRename) << 0 << 1 << ""
        << "a.bak";
}

void TestSave::sharedBackupName()
{
    QFETCH(QString, firstName);
    QFETCH(QString, secondName);
    QFETCH(int, disk);
    QFETCH(int, secondFolder);
    QFETCH(int, moment);
    QFETCH(int, op);
    QFETCH(int, nth);
    QFETCH(QString, firstBackup);
    QFETCH(QString, secondBackup);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString firstPath = dir.filePath(firstName);
    const QString secondPath = dir.filePath(secondName);
    const std::vector<std::uint8_t> original = GameBuilder(21000).pattern().bytes();
    std::vector<std::uint8_t> other = original;
    other[100] ^= 1;
    writeBytes(firstPath, original);
    writeBytes(secondPath, other);
    LoadResult first = loadFrom(firstPath);
    LoadResult second = loadFrom(secondPath);
    first.game.set(37, 90);
    second.game.set(37, 91);

    CaseBlindDisk caseBlindDisk(true);
    const auto firstOps = opsOn(disk, caseBlindDisk), secondOps = opsOn(disk, caseBlindDisk);
    if (secondFolder == Unlisted)
        secondOps->failAlways(ListFolder, EACCES);
    SaveResult secondResult;
    const auto secondSave = [&] {
        secondResult = saveGame(second.game, second.loaded, local(secondPath), *secondOps);
    };
    if (moment == BeforeCall)
        firstOps->actAt(Op(op), nth, secondSave);
    else if (moment == BeforeLock)
        firstOps->actBeforeLock(nth, secondSave);
    else
        firstOps->actAfterRename(nth, secondSave);
    const SaveResult firstResult = saveGame(first.game, first.loaded, local(firstPath), *firstOps);

    QVERIFY2(!caseBlindDisk.dead, "the disk's driver died under the saves");
    QVERIFY2(secondResult.saved, secondResult.reason.c_str());
    QVERIFY2(firstResult.saved, firstResult.reason.c_str());
    QCOMPARE(readBytes(firstPath)[36], std::uint8_t{90});
    QCOMPARE(readBytes(secondPath)[36], std::uint8_t{91});
    QStringList after{firstName, secondName};
    if (!firstBackup.isEmpty()) {
        QCOMPARE(readBytes(dir.filePath(firstBackup)), original);
        after << firstBackup;
    }
    if (!secondBackup.isEmpty()) {
        QCOMPARE(readBytes(dir.filePath(secondBackup)), other);
        after << secondBackup;
    }
    after.sort();
    QCOMPARE(treeOf(dir.path()), after);
}

// failOp/failNth: the call made to fail.
void TestSave::failureAtEachStep_data()
{
    QTest::addColumn<int>("failOp");
    QTest::addColumn<int>("failNth");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("backup"); // afterwards: "kept" as it was, or the "loaded" bytes

    // The calls of a save: realPath of the game; listFolder of every folder on its way
    // (once each, for the spelling, the backup and the leftovers); lockFile of the game;
    // lstat of the game; realPath of the folder chosen; readFile of the game to check it;
    // createTemp (locked),
    // duplicate (the lock's descriptor), chown, fstat, chmod, write, sync, close of the
    // new game, then of the backup; close of the backup's lock, rename of the backup;
    // syncFolder; readFile of the game to check it again; close of the new game's lock,
    // rename of the new game; syncFolder; close of the game's lock.
    QTest::newRow("realPath of the game") << int(RealPath) << 1 << EIO << false << "kept";
    QTest::newRow("lock: another save holds it") << int(LockFile) << 1 << EWOULDBLOCK << false << "kept";
    QTest::newRow("lock: no locks here") << int(LockFile) << 1 << ENOLCK << true << "loaded";
    QTest::newRow("lstat of the game") << int(Lstat) << 1 << EIO << false << "kept";
    QTest::newRow("readFile of the game") << int(ReadFile) << 1 << EIO << false << "kept";
    QTest::newRow("listFolder of every folder") << int(ListFolder) << 0 << EIO << true << "loaded";
    QTest::newRow("createTemp of the new game") << int(CreateTemp) << 1 << ENOSPC << false << "kept";
    QTest::newRow("duplicate of the new game's descriptor") << int(Duplicate) << 1 << EMFILE << true << "loaded";
    QTest::newRow("chown of the new game") << int(Chown) << 1 << EPERM << true << "loaded";
    QTest::newRow("fstat of the new game") << int(Fstat) << 1 << EIO << true << "loaded";
    QTest::newRow("chmod of the new game") << int(Chmod) << 1 << EIO << false << "kept";
    QTest::newRow("write of the new game") << int(Write) << 1 << ENOSPC << false << "kept";
    QTest::newRow("sync of the new game") << int(Sync) << 1 << EIO << false << "kept";
    QTest::newRow("close of the new game") << int(Close) << 1 << EIO << false << "kept";
    QTest::newRow("createTemp of the backup") << int(CreateTemp) << 2 << ENOSPC << false << "kept";
    QTest::newRow("write of the backup") << int(Write) << 2 << ENOSPC << false << "kept";
    QTest::newRow("sync of the backup") << int(Sync) << 2 << EIO << false << "kept";
    QTest::newRow("close of the backup") << int(Close) << 2 << EIO << false << "kept";
    QTest::newRow("rename of the backup") << int(Rename) << 1 << EIO << false << "kept";
    QTest::newRow("syncFolder after the backup") << int(SyncFolder) << 1 << EIO << true << "loaded";
    QTest::newRow("readFile of the game before the last rename") << int(ReadFile) << 2 << EIO << false << "loaded";
    QTest::newRow("rename of the game") << int(Rename) << 2 << EIO << false << "loaded";
    QTest::newRow("syncFolder after the game") << int(SyncFolder) << 2 << EIO << true << "loaded";
}

void TestSave::failureAtEachStep()
{
    QFETCH(int, failOp);
    QFETCH(int, failNth);
    QFETCH(int, error);
    QFETCH(bool, saved);
    QFETCH(QString, backup);

    const std::vector<std::uint8_t> original = GameBuilder(21000).pattern().bytes();
    const std::vector<std::uint8_t> oldBackup = bytesOf("an older backup\r\n");

    for (const bool backupExisted : {false, true}) {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString gamePath = dir.filePath(kGameName);
        const QString backupPath = dir.filePath(kBackupName);
        writeBytes(gamePath, original);
        QCOMPARE(::chmod(local(gamePath).c_str(), 0640), 0);
        if (backupExisted)
            writeBytes(backupPath, oldBackup);
        const ino_t gameInode = inodeOf(gamePath);

        LoadResult loaded = loadFrom(gamePath);
        loaded.game.set(37, 90);
        std::vector<std::uint8_t> expected = withCrLf(original);
        expected[36] = 90;

        FailingOps ops;
        ops.failAt(Op(failOp), failNth, error);
        const SaveResult result = saveGame(loaded.game, loaded.loaded, local(gamePath), ops);

        // A row whose call was never made would test nothing.
        QVERIFY(ops.calls(Op(failOp)) >= failNth);

        QCOMPARE(result.saved, saved);
        if (saved) {
            QVERIFY(readBytes(gamePath) == expected);
        } else {
            QVERIFY2(result.reason.starts_with("The game was not saved, because "), result.reason.c_str());
            if (error != EWOULDBLOCK)
                QVERIFY2(result.reason.find(std::strerror(error)) != std::string::npos, result.reason.c_str());
            // Once the backup has its name, the message says what it holds.
            QVERIFY2(result.reason.ends_with(backup == "loaded"
                                                 ? "the game file is as it was, and its backup now holds the game as it was loaded."
                                                 : "the game file is as it was."),
                     result.reason.c_str());
            QVERIFY(readBytes(gamePath) == original);
            QCOMPARE(inodeOf(gamePath), gameInode);
        }
        QCOMPARE(modeOf(gamePath), mode_t{0640});

        QStringList files{kGameName};
        if (backup == "loaded") {
            QVERIFY(readBytes(backupPath) == original);
            QCOMPARE(modeOf(backupPath), mode_t{0640});
            files << kBackupName;
        } else if (backupExisted) {
            QVERIFY(readBytes(backupPath) == oldBackup);
            files << kBackupName;
        }
        files.sort();
        QCOMPARE(treeOf(dir.path()), files);
    }
}

QTEST_GUILESS_MAIN(TestSave)
#include "test_save.moc"
