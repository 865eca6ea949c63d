// The saved game in memory: the byte image, the name rule with the roster, and loading.

#include "document/GameData.h"
#include "document/Load.h"
#include "document/Names.h"
#include "support/GameBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

using namespace std::literals;

namespace {

// Builds the array from the view's pointer and length, so zero bytes inside the text stay; a plain
// C string would end at the first 0, and rows such as "An\0ne" need the bytes after it.
QByteArray raw(std::string_view text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Bytes this process has read from files so far.
qint64 bytesRead()
{
    // Reads the Linux per-process counter file, whose rchar line counts every byte the process has
    // taken in through read calls, so two readings taken around a load measure that load; -1 where
    // the file or line is missing.
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    // Six characters skip the "rchar:" label; what follows is the decimal count, with padding that
    // trimmed() drops.
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

} // namespace

// Each private slot is one test, run in declaration order; a slot named X_data supplies the rows
// that X runs once for.
class TestDocument : public QObject {
    Q_OBJECT

private slots:
    void gameDataPositions();
    void gameDataOutside();
    void roster_data();
    void roster();
    void loadEveryByteValue();
    void loadBoundaryLengths_data();
    void loadBoundaryLengths();
    void loadRefused_data();
    void loadRefused();
    void loadWithoutMemory();
};

// The pattern gives neighbouring bytes different values (3, 10, 17, ...), so reading position p
// from file byte p instead of p - 1 fails the comparisons below.
void TestDocument::gameDataPositions()
{
    const std::vector<std::uint8_t> bytes = GameBuilder(300).pattern().bytes();
    GameData game(bytes);
    QCOMPARE(game.length(), std::size_t{300});
    // Positions are 1-based: 0 is outside, and the last valid one equals the length, 300 here.
    QVERIFY(!game.contains(0));
    QVERIFY(game.contains(1));
    QVERIFY(game.contains(300));
    QVERIFY(!game.contains(301));

    // Position p is file byte p - 1.
    QCOMPARE(game.at(1), int(bytes[0]));
    QCOMPARE(game.at(2), int(bytes[1]));
    QCOMPARE(game.at(300), int(bytes[299]));

    // Each set writes file byte position - 1 and keeps the length; the whole image is compared, so
    // a write landing on a neighbouring byte would show.
    game.set(1, 0);
    game.set(150, 255);
    game.set(300, 48);
    std::vector<std::uint8_t> expected = bytes;
    expected[0] = 0;
    expected[149] = 255;
    expected[299] = 48;
    QCOMPARE(game.bytes(), expected);
    QCOMPARE(game.length(), std::size_t{300});
    QCOMPARE(game.at(150), 255);

    // A default-constructed game has no bytes, so not even position 1 is inside it.
    QCOMPARE(GameData().length(), std::size_t{0});
    QVERIFY(!GameData().contains(1));
}

void TestDocument::gameDataOutside()
{
#ifndef NDEBUG
    QSKIP("positions outside the image assert in debug builds");
#else
    // In release builds a read outside 1..50 gives 0, and writes outside that range or of values
    // outside 0..255 (256 and -1 here) are dropped, leaving every byte and the length as they
    // were.
    const std::vector<std::uint8_t> bytes = GameBuilder(50).pattern().bytes();
    GameData game(bytes);
    QCOMPARE(game.at(0), 0);
    QCOMPARE(game.at(51), 0);
    game.set(0, 7);
    game.set(51, 7);
    game.set(10, 256);
    game.set(10, -1);
    QCOMPARE(game.bytes(), bytes);
    QCOMPARE(game.length(), std::size_t{50});
#endif
}

// Each entry of `fields` is written raw at the start of that slot's name field; it may
// run past the field's 21 bytes. Everything else is 0.
void TestDocument::roster_data()
{
    // roster() writes each entry at 135 * slot + 36, the start of that slot's name field.
    QTest::addColumn<QByteArrayList>("fields");
    // "names" are the expected roster rows in order; "slotNumbers" the slot each row came from,
    // which differs from the row index once a slot is skipped.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("slotNumbers");

    // The extra "V" lands at field offset 21, one past the field, so it stays out of the name
    // although 'V' is a byte names keep.
    const QByteArray full = "ABCDEFGHIJKLMNOPQRSTU"; // 21 bytes
    QTest::newRow("full field; the next byte is a name byte but not read")
        << QByteArrayList{full + "V", "Bo"} << QStringList{QString(full), "Bo"} << QList<int>{0, 1};
    // These are 22 bytes, so the final "z" falls past the field and only the first 21 are
    // expected.
    QTest::newRow("full field of spaces and punctuation")
        << QByteArrayList{"   !0123456789:@[^_`az"} << QStringList{"   !0123456789:@[^_`a"} << QList<int>{0};
    // Octal \037 is byte 31, which ends the name; the space, byte 32, before "b" is kept.
    QTest::newRow("byte 31 ends, byte 32 belongs")
        << QByteArrayList{raw("A b\037cd"sv)} << QStringList{"A b"} << QList<int>{0};
    // '{' is byte 123 and ends the name; 'z' is 122 and is kept.
    QTest::newRow("byte 122 belongs, byte 123 ends")
        << QByteArrayList{"zz{zz"} << QStringList{"zz"} << QList<int>{0};
    // '~' is 126, \177 is 127, \200 is 128 and \377 is 255; each ends its name after two
    // characters.
    QTest::newRow("bytes 0, 126, 127, 128, 255 end")
        << QByteArrayList{raw("An\0ne"sv), "Bo~b", raw("Cy\177x"sv), raw("Di\200x"sv), raw("Ed\377x"sv)}
        << QStringList{"An", "Bo", "Cy", "Di", "Ed"} << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("leading and inner spaces kept")
        << QByteArrayList{"  Ann  Lee  "} << QStringList{"  Ann  Lee  "} << QList<int>{0};
    // A slot whose first byte ends the name stops the whole scan, so "Bob" in slot 1 is never
    // reached.
    QTest::newRow("first byte 0 in slot 0: empty roster")
        << QByteArrayList{raw("\0Xavier"sv), "Bob"} << QStringList{} << QList<int>{};
    QTest::newRow("first byte 123 in slot 0: empty roster")
        << QByteArrayList{"{Xavier", "Bob"} << QStringList{} << QList<int>{};
    QTest::newRow("first byte 31 ends the roster")
        << QByteArrayList{"Ann", raw("\037Bob"sv), "Cy"} << QStringList{"Ann"} << QList<int>{0};
    // Slot 5 starts with 0, so the scan stops there and the names written into slots 6 to 19 do
    // not appear.
    QTest::newRow("five names, first byte 0 in slot 5, slots 6-19 not read")
        << QByteArrayList{"Ann", "Ben", "Cat", "Dan", "Eve", raw("\0Fred"sv), "Gus", "Hal", "Ian", "Jo",
                          "Kim", "Len", "Max", "Ned", "Oz", "Pat", "Qi", "Rex", "Sam", "Tom"}
        << QStringList{"Ann", "Ben", "Cat", "Dan", "Eve"} << QList<int>{0, 1, 2, 3, 4};
    // "B" and "D" (cut by the 0) are one character long and dropped, yet the scan goes on; Cy and
    // Ed keep their slot numbers 2 and 4, not their row numbers.
    QTest::newRow("one-character name skipped, later rows keep their slots")
        << QByteArrayList{"Ann", "B", "Cy", raw("D\0x"sv), "Ed"} << QStringList{"Ann", "Cy", "Ed"}
        << QList<int>{0, 2, 4};
    // "A" cut at '{' is one character, so only slot 1 is listed.
    QTest::newRow("name cut to one character by byte 123 is skipped")
        << QByteArrayList{"A{bc", "Dd"} << QStringList{"Dd"} << QList<int>{1};
    // Length counts bytes, spaces included: " " is dropped while " B" is kept.
    QTest::newRow("a single space is a one-character name")
        << QByteArrayList{" ", " B"} << QStringList{" B"} << QList<int>{1};

    QByteArrayList twentyOne;
    QStringList twenty;
    QList<int> slotNumbers;
    // Writes Name0 to Name20 into slots 0 to 20; slot 20's field starts at byte 2736, inside the
    // image, but only slots 0 to 19 are expected.
    for (int slot = 0; slot <= 20; ++slot) {
        const QByteArray name = "Name" + QByteArray::number(slot);
        twentyOne << name;
        if (slot < 20) {
            twenty << QString(name);
            slotNumbers << slot;
        }
    }
    QTest::newRow("all twenty slots; nothing read past slot 19") << twentyOne << twenty << slotNumbers;
}

void TestDocument::roster()
{
    QFETCH(QByteArrayList, fields);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, slotNumbers);

    // 20663 bytes is the shortest length the load accepts (see the TooShort rows below);
    // buildRoster gets the image directly, without a load.
    GameBuilder builder(20663);
    // Bytes go to 135 * slot + 36 + i with no limit on i, so an entry longer than 21 bytes spills
    // past the name field, as the first row needs.
    for (int slot = 0; slot < fields.size(); ++slot)
        for (int i = 0; i < fields[slot].size(); ++i)
            builder.byte(135 * static_cast<std::size_t>(slot) + 36 + static_cast<std::size_t>(i),
                         static_cast<std::uint8_t>(fields[slot][i]));

    const std::vector<RosterRow> rows = buildRoster(builder.game());
    QStringList gotNames;
    QList<int> gotSlots;
    for (const RosterRow& row : rows) {
        // Names are raw bytes; Latin-1 maps each byte to one character, so the comparison sees
        // exactly the bytes kept.
        gotNames << QString::fromLatin1(row.name.data(), static_cast<qsizetype>(row.name.size()));
        gotSlots << row.slot;
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotSlots, slotNumbers);
}

void TestDocument::loadEveryByteValue()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("every.ASG");
    // The file is longer than the shortest accepted length and holds every byte value, so a load
    // that altered, dropped or cut any byte fails one of the comparisons below.
    const std::vector<std::uint8_t> bytes = GameBuilder(21000).pattern().bytes();
    writeBytes(path, bytes);

    // The result carries the length, the game image and a separate copy of the loaded bytes; all
    // three must match the file.
    const LoadResult result = loadGame(path.toStdString());
    QCOMPARE(result.error, LoadError::None);
    QCOMPARE(result.length, bytes.size());
    QCOMPARE(result.game.length(), bytes.size());
    QVERIFY(result.game.bytes() == bytes);
    QVERIFY(result.loaded == bytes);
    // A successful load has no error text.
    QVERIFY(describeLoadError(result, path.toStdString()).empty());
}

void TestDocument::loadBoundaryLengths_data()
{
    // 20663 is the shortest accepted length and 64 MiB (67108864 bytes) the longest; the lengths
    // one byte outside these are refused in loadRefused.
    QTest::addColumn<qint64>("length");
    QTest::newRow("20663 bytes") << qint64(20663);
    QTest::newRow("20664 bytes") << qint64(20664);
    QTest::newRow("64 MiB") << qint64(64) * 1024 * 1024;
}

void TestDocument::loadBoundaryLengths()
{
    QFETCH(qint64, length);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("short.ASG");
    // supplyCount(156, ...) writes position 20663, the last byte of the shortest file, so the
    // 20663-byte row checks that the load keeps the final byte.
    const std::vector<std::uint8_t> bytes =
        GameBuilder(static_cast<std::size_t>(length)).pattern().supplyCount(156, 201).bytes();
    writeBytes(path, bytes);

    const LoadResult result = loadGame(path.toStdString());
    QCOMPARE(result.error, LoadError::None);
    QCOMPARE(result.game.length(), std::size_t(length));
    QVERIFY(result.game.bytes() == bytes);
    QVERIFY(result.loaded == bytes);
    QCOMPARE(result.game.at(20663), 201); // the highest count
}

void TestDocument::loadRefused_data()
{
    // "missing", "other case" (only REFUSED.ASG is there), "folder", "pipe", a length in
    // bytes, or "sparse" and a length
    QTest::addColumn<QString>("kind");
    // "mentions" are texts the message must hold besides the path, such as the file's length and
    // the limit it breaks.
    QTest::addColumn<LoadError>("error");
    QTest::addColumn<QStringList>("mentions");

    QTest::newRow("missing file") << "missing" << LoadError::CannotOpen << QStringList{"could not be opened"};
    // Only REFUSED.ASG exists, so opening refused.ASG fails with ENOENT where names differ by
    // case.
    QTest::newRow("another spelling of a file, where case counts")
        << "other case" << LoadError::CannotOpen << QStringList{"could not be opened"};
    // A folder is refused as unreadable, with EISDIR, not as missing.
    QTest::newRow("folder") << "folder" << LoadError::CannotRead << QStringList{"could not be read"};
    // Nothing writes to the pipe: a load that waited on it would never return.
    QTest::newRow("named pipe") << "pipe" << LoadError::CannotRead << QStringList{"could not be read"};
    // One byte below the shortest accepted length; the message names both the actual and the
    // required length.
    QTest::newRow("20662 bytes") << "20662" << LoadError::TooShort << QStringList{"20662 bytes", "20663 bytes"};
    QTest::newRow("empty file") << "0" << LoadError::TooShort << QStringList{"0 bytes", "20663 bytes"};
    // Sparse files take no room on disk; a load that read them would take minutes or fail to allocate.
    QTest::newRow("a byte over 64 MiB") << "sparse 67108865" << LoadError::TooLarge
                                        << QStringList{"67108865 bytes", "67108864 bytes"};
    // 1099511627776 is 2^40 bytes.
    QTest::newRow("1 TiB") << "sparse 1099511627776" << LoadError::TooLarge
                           << QStringList{"1099511627776 bytes", "67108864 bytes"};
}

void TestDocument::loadRefused()
{
    QFETCH(QString, kind);
    QFETCH(LoadError, error);
    QFETCH(QStringList, mentions);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("refused.ASG");
    // Each kind leaves one thing at the path, or nothing for "missing".
    if (kind == "folder")
        QVERIFY(QDir(dir.path()).mkdir("refused.ASG"));
    else if (kind == "pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind.startsWith("sparse ")) {
        // An empty file resized outward is sparse, so the 64 MiB and 1 TiB rows need almost no
        // disk space.
        writeBytes(path, {});
        QVERIFY(QFile::resize(path, kind.section(' ', 1).toLongLong()));
    }
    else if (kind == "other case")
        writeBytes(dir.filePath("REFUSED.ASG"), GameBuilder(21000).pattern().bytes());
    else if (kind != "missing")
        writeBytes(path, GameBuilder(kind.toULong()).pattern().bytes());

    const qint64 readBefore = bytesRead();
    const LoadResult result = loadGame(path.toStdString());
    // 4096 is far below the 20662 bytes of the smallest file here, so each refusal must come from
    // checks made before the contents are read.
    QVERIFY(bytesRead() - readBefore < 4096); // refused before any of it is read
    QCOMPARE(result.error, error);
    // On every refusal the game stays empty.
    QCOMPARE(result.game.length(), std::size_t{0});
    if (kind == "missing" || kind == "other case")
        QCOMPARE(result.systemError, ENOENT);
    if (kind == "folder")
        QCOMPARE(result.systemError, EISDIR);
    // section(' ', -1) takes the last word, the number after "sparse" or the plain length, which
    // the result must report as the file's length.
    if (error == LoadError::TooShort || error == LoadError::TooLarge)
        QCOMPARE(result.length, std::size_t(kind.section(' ', -1).toULongLong()));

    const QString message = QString::fromStdString(describeLoadError(result, path.toStdString()));
    QVERIFY2(message.contains(path), qPrintable(message));
    for (const QString& mention : mentions)
        QVERIFY2(message.contains(mention), qPrintable(message));
}

// A file the memory cannot hold is refused like one too large, not a crash.
void TestDocument::loadWithoutMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer reserves far more address space than the limit this needs");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("big.ASG");
    writeBytes(path, {});
    // 60 MiB is under the 64 MiB limit, so the load cannot refuse it for size and must try to
    // allocate it; the file is sparse and takes no disk.
    QVERIFY(QFile::resize(path, 60 * 1024 * 1024));

    // In a child process, so the limit on its memory leaves this one alone.
    const pid_t child = ::fork();
    // fork gives -1 on failure, 0 in the child and the child's id in the parent.
    QVERIFY(child >= 0);
    if (child == 0) {
        // getrlimit fills in the hard limit, which setrlimit needs kept; only the soft limit is
        // lowered.
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        QFile status("/proc/self/status");
        qint64 size = 0;
        // VmSize is given in kB: "VmSize:   123456 kB" yields 123456 * 1024 bytes.
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("VmSize:"))
                    size = line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
        // The limit is the address space already in use plus 40 MiB, less than the 60 MiB the load
        // needs, so its allocation must fail.
        limit.rlim_cur = static_cast<rlim_t>(size + 40 * 1024 * 1024);
        // Exit codes: 3 the limit could not be set, 1 the wrong result, 2 an exception left the
        // load, 0 NoMemory with the expected text.
        if (size == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(3);
        // The child must never return into the test runner, whose threads it lacks.
        try {
            const LoadResult result = loadGame(path.toStdString());
            const std::string message = describeLoadError(result, path.toStdString());
            ::_exit(result.error == LoadError::NoMemory && message.find("not enough memory") != std::string::npos ? 0 : 1);
        } catch (...) {
            ::_exit(2);
        }
    }
    int status = 0;
    // The parent passes only if the child exited normally with code 0; a crash fails WIFEXITED.
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
#endif
}

// These tests open no windows, so a core application is enough.
QTEST_GUILESS_MAIN(TestDocument)
#include "test_document.moc"
