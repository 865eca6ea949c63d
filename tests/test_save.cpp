// Saving: the bytes written, the backup, and what is on disk after every kind of failure.

#include "document/Load.h"
#include "document/Save.h"
#include "support/GameBuilder.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kGameName = "game1.ASG";
const QString kBackupName = "game1.bak";

void writeFile(const QString& path, const std::vector<std::uint8_t>& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())),
             static_cast<qint64>(bytes.size()));
}

std::vector<std::uint8_t> bytesOf(const char* text)
{
    return {text, text + std::strlen(text)};
}

// Every entry of a folder, hidden ones included, so a stray temporary file shows.
QStringList entriesOf(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

struct FileState {
    std::vector<std::uint8_t> bytes;
    ino_t inode = 0;
    mode_t mode = 0;
    bool operator==(const FileState&) const = default;
};

QMap<QString, FileState> snapshot(const QString& folder)
{
    QMap<QString, FileState> files;
    for (const QString& name : entriesOf(folder)) {
        const QString path = folder + "/" + name;
        struct stat info {};
        ::stat(path.toLocal8Bit().constData(), &info);
        files.insert(name, {readBytes(path), info.st_ino, info.st_mode});
    }
    return files;
}

mode_t modeOf(const QString& path)
{
    struct stat info {};
    if (::stat(path.toLocal8Bit().constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

ino_t inodeOf(const QString& path)
{
    struct stat info {};
    if (::stat(path.toLocal8Bit().constData(), &info) != 0)
        return 0;
    return info.st_ino;
}

enum Op { Stat, CreateTemp, Chmod, Write, ReadFile, Sync, Close, Link, Rename, Unlink, SyncFolder, OpCount };

// Real file operations, except that chosen calls (the nth call of an operation) fail.
class FailingOps : public FileOps {
public:
    void failAt(Op op, int nth, int error) { failures_.push_back({op, nth, error}); }
    int calls(Op op) const { return calls_[op]; }

    int stat(const std::string& path, struct stat* info) override
    {
        return fails(Stat) ? -1 : FileOps::stat(path, info);
    }
    int createTemp(std::string& pathTemplate) override
    {
        return fails(CreateTemp) ? -1 : FileOps::createTemp(pathTemplate);
    }
    int chmod(int fd, mode_t mode) override { return fails(Chmod) ? -1 : FileOps::chmod(fd, mode); }
    int write(int fd, const std::uint8_t* data, std::size_t size) override
    {
        return fails(Write) ? -1 : FileOps::write(fd, data, size);
    }
    int readFile(const std::string& path, std::vector<std::uint8_t>& bytes) override
    {
        return fails(ReadFile) ? -1 : FileOps::readFile(path, bytes);
    }
    int sync(int fd) override { return fails(Sync) ? -1 : FileOps::sync(fd); }
    int close(int fd) override
    {
        // A failed close still releases the descriptor.
        const int rc = FileOps::close(fd);
        return fails(Close) ? -1 : rc;
    }
    int link(const std::string& from, const std::string& to) override
    {
        return fails(Link) ? -1 : FileOps::link(from, to);
    }
    int rename(const std::string& from, const std::string& to) override
    {
        return fails(Rename) ? -1 : FileOps::rename(from, to);
    }
    int unlink(const std::string& path) override { return fails(Unlink) ? -1 : FileOps::unlink(path); }
    int syncFolder(const std::string& folder) override
    {
        return fails(SyncFolder) ? -1 : FileOps::syncFolder(folder);
    }

private:
    struct Failure {
        Op op;
        int nth;
        int error;
    };

    bool fails(Op op)
    {
        const int call = ++calls_[op];
        for (const Failure& failure : failures_) {
            if (failure.op == op && failure.nth == call) {
                errno = failure.error;
                return true;
            }
        }
        return false;
    }

    std::vector<Failure> failures_;
    std::array<int, OpCount> calls_{};
};

} // namespace

class TestSave : public QObject {
    Q_OBJECT

private slots:
    void backupPath_data();
    void backupPath();
    void tail_data();
    void tail();
    void tailOfTinyImage();
    void roundTrip_data();
    void roundTrip();
    void backup_data();
    void backup();
    void keepsPermissions_data();
    void keepsPermissions();
    void refusesBackupOverGame_data();
    void refusesBackupOverGame();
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
}

void TestSave::backupPath()
{
    QFETCH(QString, game);
    QFETCH(QString, backup);
    QCOMPARE(QString::fromStdString(backupPathFor(game.toStdString())), backup);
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
    writeFile(path, image);
    const LoadResult loaded = loadGame(path.toStdString());
    QCOMPARE(loaded.error, LoadError::None);
    const SaveResult result = saveGame(loaded.game, path.toStdString());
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
    writeFile(path, original);

    LoadResult loaded = loadGame(path.toStdString());
    QCOMPARE(loaded.error, LoadError::None);
    std::vector<std::uint8_t> expected = withCrLf(original);
    if (edited) {
        // A name byte, a stat, a middle-name byte made "0", the first and last counts.
        for (const auto& [position, value] :
             {std::pair{37, 90}, {9, 100}, {67, 48}, {19015, 0}, {20663, 255}}) {
            loaded.game.set(position, value);
            expected[position - 1] = static_cast<std::uint8_t>(value);
        }
    }

    const SaveResult result = saveGame(loaded.game, path.toStdString());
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
    writeFile(gamePath, original);
    if (backupExisted)
        writeFile(backupPath, bytesOf("an older backup\r\n"));

    LoadResult loaded = loadGame(gamePath.toStdString());
    QCOMPARE(loaded.error, LoadError::None);
    loaded.game.set(20663, 3);
    std::vector<std::uint8_t> expected = withCrLf(original);
    expected[20662] = 3;

    const SaveResult result = saveGame(loaded.game, gamePath.toStdString());
    QVERIFY2(result.saved, result.reason.c_str());
    QCOMPARE(QString::fromStdString(result.backupPath), backupPath);
    QVERIFY(readBytes(backupPath) == original);
    QVERIFY(readBytes(gamePath) == expected);
    QVERIFY(inodeOf(gamePath) != inodeOf(backupPath));
    QCOMPARE(entriesOf(dir.path()), (QStringList{kGameName, kBackupName}));
}

void TestSave::keepsPermissions_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("0640") << 0640;
    QTest::newRow("0604") << 0604;
}

void TestSave::keepsPermissions()
{
    QFETCH(int, mode);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString gamePath = dir.filePath(kGameName);
    writeFile(gamePath, GameBuilder(21000).pattern().bytes());
    QCOMPARE(::chmod(gamePath.toLocal8Bit().constData(), static_cast<mode_t>(mode)), 0);

    const LoadResult loaded = loadGame(gamePath.toStdString());
    QCOMPARE(loaded.error, LoadError::None);
    const SaveResult result = saveGame(loaded.game, gamePath.toStdString());
    QVERIFY2(result.saved, result.reason.c_str());
    QCOMPARE(modeOf(gamePath), static_cast<mode_t>(mode));
    QCOMPARE(modeOf(dir.filePath(kBackupName)), static_cast<mode_t>(mode));
}

void TestSave::refusesBackupOverGame_data()
{
    QTest::addColumn<QString>("gameName");
    QTest::addColumn<bool>("backupIsLink");
    QTest::newRow("game named .bak") << "game1.bak" << false;
    QTest::newRow("game named .BaK") << "game1.BaK" << false;
    QTest::newRow("game named BAK without a dot") << "game1BAK" << false;
    QTest::newRow("backup name is a hard link to the game") << kGameName << true;
}

void TestSave::refusesBackupOverGame()
{
    QFETCH(QString, gameName);
    QFETCH(bool, backupIsLink);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString gamePath = dir.filePath(gameName);
    writeFile(gamePath, GameBuilder(21000).pattern().bytes());
    if (backupIsLink)
        QCOMPARE(::link(gamePath.toLocal8Bit().constData(), dir.filePath(kBackupName).toLocal8Bit().constData()), 0);
    const auto before = snapshot(dir.path());

    LoadResult loaded = loadGame(gamePath.toStdString());
    QCOMPARE(loaded.error, LoadError::None);
    loaded.game.set(37, 90);
    const SaveResult result = saveGame(loaded.game, gamePath.toStdString());

    QVERIFY(!result.saved);
    QVERIFY2(result.reason.find("backup") != std::string::npos, result.reason.c_str());
    QVERIFY2(result.reason.find("replace the game") != std::string::npos, result.reason.c_str());
    QVERIFY(snapshot(dir.path()) == before);
}

// failOp/failNth: the call made to fail; thenOp/thenNth: a second one (-1: none).
void TestSave::failureAtEachStep_data()
{
    QTest::addColumn<int>("failOp");
    QTest::addColumn<int>("failNth");
    QTest::addColumn<int>("thenOp");
    QTest::addColumn<int>("thenNth");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("backup"); // afterwards: "kept" as it was, "loaded" bytes, or "gone"

    // The calls of a save: stat the game and the backup name; createTemp, chmod, write,
    // sync, close the new game; createTemp, close, unlink a placeholder and link the game
    // under its name; rename it over the backup; rename the new game over the game.
    // Without a link: readFile the game, then createTemp, chmod, write, sync, close a copy.
    QTest::newRow("stat of the game") << int(Stat) << 1 << -1 << 0 << EIO << false << "kept";
    QTest::newRow("createTemp of the new game") << int(CreateTemp) << 1 << -1 << 0 << ENOSPC << false << "kept";
    QTest::newRow("chmod of the new game") << int(Chmod) << 1 << -1 << 0 << EIO << false << "kept";
    QTest::newRow("write of the new game") << int(Write) << 1 << -1 << 0 << ENOSPC << false << "kept";
    QTest::newRow("sync of the new game") << int(Sync) << 1 << -1 << 0 << EIO << false << "kept";
    QTest::newRow("close of the new game") << int(Close) << 1 << -1 << 0 << EIO << false << "kept";
    QTest::newRow("createTemp of the link: copy instead") << int(CreateTemp) << 2 << -1 << 0 << ENOSPC << true << "loaded";
    QTest::newRow("unlink of the placeholder: copy instead") << int(Unlink) << 1 << -1 << 0 << EIO << true << "loaded";
    QTest::newRow("link: copy instead") << int(Link) << 1 << -1 << 0 << EIO << true << "loaded";
    QTest::newRow("link, then readFile of the copy") << int(Link) << 1 << int(ReadFile) << 1 << EIO << false << "kept";
    QTest::newRow("link, then createTemp of the copy") << int(Link) << 1 << int(CreateTemp) << 3 << ENOSPC << false
                                                       << "kept";
    QTest::newRow("link, then write of the copy") << int(Link) << 1 << int(Write) << 2 << ENOSPC << false << "kept";
    QTest::newRow("link, then close of the copy") << int(Link) << 1 << int(Close) << 3 << EIO << false << "kept";
    QTest::newRow("rename of the backup") << int(Rename) << 1 << -1 << 0 << EIO << false << "kept";
    QTest::newRow("link, then rename of the copied backup") << int(Link) << 1 << int(Rename) << 1 << EIO << false
                                                            << "kept";
    QTest::newRow("rename of the game") << int(Rename) << 2 << -1 << 0 << EIO << false << "gone";
    QTest::newRow("link, then rename of the game") << int(Link) << 1 << int(Rename) << 2 << EIO << false << "loaded";
    QTest::newRow("syncFolder after the renames") << int(SyncFolder) << 1 << -1 << 0 << EIO << true << "loaded";
}

void TestSave::failureAtEachStep()
{
    QFETCH(int, failOp);
    QFETCH(int, failNth);
    QFETCH(int, thenOp);
    QFETCH(int, thenNth);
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
        writeFile(gamePath, original);
        QCOMPARE(::chmod(gamePath.toLocal8Bit().constData(), 0640), 0);
        if (backupExisted)
            writeFile(backupPath, oldBackup);
        const ino_t gameInode = inodeOf(gamePath);

        LoadResult loaded = loadGame(gamePath.toStdString());
        QCOMPARE(loaded.error, LoadError::None);
        loaded.game.set(37, 90);
        std::vector<std::uint8_t> expected = withCrLf(original);
        expected[36] = 90;

        FailingOps ops;
        ops.failAt(Op(failOp), failNth, error);
        if (thenOp >= 0)
            ops.failAt(Op(thenOp), thenNth, error);
        const SaveResult result = saveGame(loaded.game, gamePath.toStdString(), ops);

        // A row whose call was never made would test nothing.
        QVERIFY(ops.calls(Op(failOp)) >= failNth);
        if (thenOp >= 0)
            QVERIFY(ops.calls(Op(thenOp)) >= thenNth);

        QCOMPARE(result.saved, saved);
        if (saved) {
            QVERIFY(readBytes(gamePath) == expected);
        } else {
            QVERIFY(!result.reason.empty());
            QVERIFY2(result.reason.find(std::strerror(error)) != std::string::npos, result.reason.c_str());
            QVERIFY(readBytes(gamePath) == original);
            QCOMPARE(inodeOf(gamePath), gameInode);
        }
        QCOMPARE(modeOf(gamePath), mode_t{0640});

        QStringList files{kGameName};
        if (backup == "loaded") {
            QVERIFY(readBytes(backupPath) == original);
            QCOMPARE(modeOf(backupPath), mode_t{0640});
            files << kBackupName;
        } else if (backup == "kept" && backupExisted) {
            QVERIFY(readBytes(backupPath) == oldBackup);
            files << kBackupName;
        }
        files.sort();
        QCOMPARE(entriesOf(dir.path()), files);
    }
}

QTEST_GUILESS_MAIN(TestSave)
#include "test_save.moc"
