// Timings of the editor's heavier steps on a 64 KiB saved game. Not run by CTest:
//   QT_QPA_PLATFORM=offscreen build/tests/bench_pombrel -median 9
// Rough budgets: load + roster < 1 ms, RefreshLists < 5 ms, steal < 0.1 ms, save < 50 ms.

#include "document/Load.h"
#include "document/Names.h"
#include "document/Save.h"
#include "editor/Edit1.h"
#include "editor/Rules.h"
#include "platform/ScriptedPlatform.h"
#include "support/GameBuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr std::size_t kLength = 64 * 1024;

// Twenty characters with names and stats, every count set. The middle names of
// slots 0 to 18 hold only characters worth nothing ("0", blanks, punctuation),
// so a steal reads all 21 bytes of each before slot 19's "zzz" gives it 148
// points: the longest walk a steal can make.
GameBuilder benchGame()
{
    GameBuilder game(kLength);
    game.pattern();
    static const char* const names[] = {"Anna Korsakova", "Boris Teller", "Cyd Lambert", "Dora Finch",
                                        "Eamon Riley",    "Fay Okafor",   "Gus Marlowe", "Hana Sato",
                                        "Ivo Petrov",     "Jules Varga",  "Kit Morrow",  "Lena Brandt",
                                        "Milo Quint",     "Nell Harper",  "Otto Berg",   "Pia Lund",
                                        "Quill Adair",    "Rhea Stone",   "Sol Mendez",  "Tova Reyes"};
    for (int slot = 0; slot < 20; ++slot) {
        game.name(slot, names[slot]);
        game.middleName(slot, slot < 19 ? std::string_view("0 0-0.0 0,0 0'0 0 0 0") : std::string_view("zzz"));
        game.stats(slot, 40 + slot, 50, 60 - slot, 30);
    }
    for (int step = 0; step < 32; ++step)
        game.weaponCount(step, static_cast<std::uint8_t>(step * 7));
    for (int step = 0; step < 157; ++step)
        game.supplyCount(step, static_cast<std::uint8_t>(step * 3));
    return game;
}

} // namespace

class BenchPombrel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void loadAndRoster();
    void refreshLists_data();
    void refreshLists();
    void steal();
    void save();

private:
    QTemporaryDir dir_;
    QString gamePath_;
};

void BenchPombrel::initTestCase()
{
    // The offscreen platform warns on every window resize; it says nothing here.
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (!message.contains("propagateSizeHints"))
            previous(type, context, message);
    });
    QVERIFY(dir_.isValid());
    gamePath_ = dir_.filePath("BENCH.ASG");
    benchGame().writeTo(gamePath_);
}

void BenchPombrel::loadAndRoster()
{
    const std::string path = QFile::encodeName(gamePath_).toStdString();
    std::size_t rows = 0;
    QBENCHMARK {
        const LoadResult loaded = loadGame(path);
        rows = buildRoster(loaded.game).size();
    }
    QCOMPARE(rows, std::size_t(20));
}

void BenchPombrel::refreshLists_data()
{
    QTest::addColumn<bool>("repaint");
    QTest::newRow("call") << false;
    // The lists lay their rows out when painted: what the player waits for.
    QTest::newRow("call and repaint") << true;
}

void BenchPombrel::refreshLists()
{
    QFETCH(bool, repaint);
    ScriptedPlatform platform;
    platform.answerOpen(gamePath_);
    Edit1 editor(platform);
    editor.Form_Load();
    QVERIFY(!platform.ended());
    QCOMPARE(editor.lstChar->count(), 20);
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QBENCHMARK {
        editor.RefreshLists();
        if (repaint)
            editor.repaint();
    }
    QVERIFY(editor.lstWeapon->count() > 0);
}

void BenchPombrel::steal()
{
    GameData game = benchGame().game();
    const std::size_t zs = 135 * 19 + 66 + 1; // slot 19's middle name, 1-based
    int gain = 0;
    // A steal turns what it takes into "0": putting back slot 19's three z (three
    // byte writes, a few nanoseconds) makes every run the same walk with the same gain.
    QBENCHMARK {
        for (std::size_t i = 0; i < 3; ++i)
            game.set(zs + i, 'z');
        int points = 0;
        gain = stealNamePoints(game, points);
    }
    QCOMPARE(gain, 148);
}

void BenchPombrel::save()
{
    // Ending in CR LF, the game saves to the bytes it was loaded from, so every save
    // finds on disk what it expects, makes it the backup and flushes file and folder.
    const GameData game(withCrLf(benchGame().bytes()));
    const std::string path = QFile::encodeName(gamePath_).toStdString();
    writeBytes(gamePath_, game.bytes());
    QBENCHMARK {
        const SaveResult result = saveGame(game, game.bytes(), path);
        QVERIFY2(result.saved, result.reason.c_str());
    }
    QCOMPARE(QFileInfo(gamePath_).size(), qint64(kLength));
}

QTEST_MAIN(BenchPombrel)
#include "bench_pombrel.moc"
