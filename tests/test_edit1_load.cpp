// The editor window as a player meets it: the load with its file dialog, the state
// it leaves, the menus and their shortcuts, and the window's layout.

#include "editor/Rules.h"
#include "platform/Fonts.h"
#include "support/EditorSession.h"
#include "windows/Help1.h"
#include "windows/frmAbout.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Two listed characters: slot 1's one-letter name is skipped, slot 3 ends the roster.
GameBuilder twoCharacterGame()
{
    GameBuilder game;
    // The roster comes out as slots 0 and 2, which stateAfterLoad checks through roster().
    game.pattern().name(0, "Alpha Team").name(1, "B").name(2, "Charlie").name(3, "");
    return game;
}

// Writes into the shared temporary directory under `name`. Calls with the default name overwrite
// the same GAME.ASG. Returns the full path.
QString writeGame(const QTemporaryDir& dir, const GameBuilder& game, const QString& name = "GAME.ASG")
{
    const QString path = dir.filePath(name);
    game.writeTo(path);
    return path;
}

// Removes every '&', so "E&xit" is measured as "Exit".
QString withoutAccessKey(QString text)
{
    return text.remove('&');
}

// Shown when the dialog returns no file, both on a first cancel and after a refusal.
const QString kCancelled = QStringLiteral("No File Selected, Load Operation Cancelled");

} // namespace

// All slots write into one temporary directory. Each slot builds its own ScriptedPlatform and
// Edit1 and only inspects that pair.
class TestEdit1Load : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all slots.
    void initTestCase();

    void captionsWhileDialogOpen();
    void stateAfterLoad();
    void buttonStatesAfterLoad_data();
    void buttonStatesAfterLoad();
    void focusOpensOnExitAndEnterAsks_data();
    void focusOpensOnExitAndEnterAsks();
    void enterOnTextBoxClicksNoButton();
    void cancelEndsProgram();
    void refusedFileAsksAgain_data();
    void refusedFileAsksAgain();
    void refusedFileThenGoodFileLoads();
    void smallestLoadableFileLoads();

    void menuEntries_data();
    void menuEntries();
    void shortcutsWhateverHasFocus_data();
    void shortcutsWhateverHasFocus();

    void geometryInPixels_data();
    void geometryInPixels();
    void clientArea();
    void textsFitTheirControls();

private:
    // Created with the test object; QTemporaryDir removes it and its files when the object is
    // destroyed.
    QTemporaryDir dir_;
};

void TestEdit1Load::initTestCase()
{
    QVERIFY(dir_.isValid());
    // The style is set before any window is built, so geometry and text measurement use Fusion
    // metrics and the installed fonts.
    QApplication::setStyle("Fusion");
    fonts::install();
}

void TestEdit1Load::captionsWhileDialogOpen()
{
    const QString path = writeGame(dir_, twoCharacterGame());
    ScriptedPlatform platform;
    Edit1 w(platform);

    struct Seen {
        QString label6, filename, message;
        QStringList details;
        bool visible = false;
        Qt::CursorShape cursor = Qt::ArrowCursor;
        QStringList charRows;
    } seen;
    // The callback runs while the editor waits on the dialog, so it records the window as the
    // player sees it then, and returns the path as the dialog's answer.
    platform.openAnswers.push_back([&] {
        seen.label6 = w.Label6->text();
        seen.filename = w.lblFilename->text();
        seen.message = w.Labelmsg->text();
        for (QLabel* l : detailLabels(w))
            seen.details << l->text();
        seen.visible = w.isVisible();
        seen.cursor = w.cursor().shape();
        seen.charRows = rows(w.lstChar);
        return path;
    });
    // Form_Load asks for the file through the platform and loads it before returning.
    w.Form_Load();

    QCOMPARE(seen.label6, QString("Find your Abomination directory and choose a saved game."));
    QCOMPARE(seen.filename, QString("* Please Wait. Loading..."));
    QCOMPARE(seen.message, QString("Please wait. Loading Abomination Saved Game. This may take a minute."));
    // All seven detail labels are blank during the load.
    QCOMPARE(seen.details, QStringList(7, QString()));
    QVERIFY(seen.visible);
    QCOMPARE(seen.cursor, Qt::WaitCursor);
    // Until a load fills it, the character list holds one row, its own object name.
    QCOMPARE(seen.charRows, QStringList{"lstChar"});

    QCOMPARE(platform.openRequests.size(), 1);
    // The filter uses the "description|pattern" form and starts on entry 1.
    QCOMPARE(platform.openRequests[0].filter, QString("Abomination Saved Games (*.ASG)|*.ASG"));
    QCOMPARE(platform.openRequests[0].filterIndex, 1);
    // The wait cursor shown during the dialog is gone once the load ends.
    QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
}

void TestEdit1Load::stateAfterLoad()
{
    const GameBuilder game = twoCharacterGame();
    const QString path = writeGame(dir_, game);
    ScriptedPlatform platform;
    Edit1 w(platform);
    // answerOpen queues exactly one dialog answer.
    platform.answerOpen(path);
    w.Form_Load();

    QVERIFY(platform.boxes.isEmpty());
    QVERIFY(!platform.ended());
    QCOMPARE(w.Labelmsg->text(), QString("Game loaded. Now make your changes."));
    QCOMPARE(w.Label6->text(), QString("Now edit your saved game."));
    QCOMPARE(w.lblFilename->text(), path);
    QCOMPARE(w.GameFile, path);
    // The whole file is kept: the image length equals the builder's byte count.
    QCOMPARE(w.GameData.length(), game.bytes().size());
    QCOMPARE(w.lblPoints->text(), QString("0"));
    QCOMPARE(w.PointsToUse, 0);
    for (QLabel* l : detailLabels(w))
        QVERIFY2(l->text().isEmpty(), qPrintable(l->objectName()));
    for (QLabel* l : {w.lblReaction, w.lblAccuracy, w.lblStealth, w.lblSpecial, w.lblWeapon, w.lblEquipment})
        QCOMPARE(l->text(), QString("0"));

    QCOMPARE(rows(w.lstChar), (QStringList{"Alpha Team", "Charlie"}));
    QCOMPARE(w.roster().size(), std::size_t(2));
    // Roster entries keep their file slots, 0 and 2, so list row 1 maps to slot 2 and not to slot
    // 1.
    QCOMPARE(w.roster()[0].slot, 0);
    QCOMPARE(w.roster()[1].slot, 2);
    for (std::size_t i = 0; i < w.roster().size(); ++i)
        QCOMPARE(w.lstChar->item(int(i))->text(), QString::fromStdString(w.roster()[i].name));
    // No character is selected after load, and the increment starts on row 0.
    QCOMPARE(w.lstChar->listIndex(), -1);

    QCOMPARE(w.lstIncrement->listIndex(), 0);
    QCOMPARE(w.lstWeapon->count(), 56);
    QCOMPARE(w.lstEquip->count(), 27);
    QCOMPARE(w.lstWeapon->listIndex(), -1);
    QCOMPARE(w.lstEquip->listIndex(), -1);
}

void TestEdit1Load::buttonStatesAfterLoad_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("enabled");
    // These 16 buttons stay disabled until a selection or points enable them.
    for (const char* name : {"cmdReaPlus", "cmdReaMinus", "cmdAccPlus", "cmdAccMinus", "cmdStePlus", "cmdSteMinus",
                             "cmdSpePlus", "cmdSpeMinus", "cmdWeapPlus", "cmdWeapMinus", "cmdWeapZero", "cmdEquipPlus",
                             "cmdEquipMinus", "cmdEquipZero", "cmdMax", "cmdSave1"})
        QTest::newRow(name) << QString(name) << false;
    // These 4 are usable straight after load.
    for (const char* name : {"cmdSteal", "cmdRefresh", "cmdHelp1", "cmdExit2"})
        QTest::newRow(name) << QString(name) << true;
}

void TestEdit1Load::buttonStatesAfterLoad()
{
    QFETCH(QString, button);
    QFETCH(bool, enabled);
    ScriptedPlatform platform;
    Edit1 w(platform);
    platform.answerOpen(writeGame(dir_, twoCharacterGame()));
    w.Form_Load();

    auto* b = w.findChild<QPushButton*>(button);
    QVERIFY(b);
    QCOMPARE(b->isEnabled(), enabled);
    // No button is the default, so Enter only reaches the focused widget.
    QVERIFY(!b->isDefault());
}

void TestEdit1Load::focusOpensOnExitAndEnterAsks_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void TestEdit1Load::focusOpensOnExitAndEnterAsks()
{
    QFETCH(int, key);
    ScriptedPlatform platform;
    Edit1 w(platform);
    platform.answerOpen(writeGame(dir_, twoCharacterGame()));
    w.Form_Load();
    QVERIFY(activate(w));
    // After load the focus lands on the Exit button.
    QCOMPARE(QApplication::focusWidget(), w.cmdExit2);

    // The queued Cancel answers the confirmation box, so the program keeps running.
    platform.boxAnswers.push_back(Platform::Answer::Cancel);
    // Both Return and keypad Enter on the focused button trigger it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

    QCOMPARE(platform.boxes.size(), 1);
    QCOMPARE(platform.boxes[0].text, QString("Exit program! Are you sure?"));
    QCOMPARE(platform.boxes[0].title, QString("Goodbye!"));
    QCOMPARE(platform.boxes[0].buttons, Platform::Buttons::OkCancel);
    QVERIFY(!platform.ended());
    QCOMPARE(w.Labelmsg->text(), QString("Cancelling Exit program."));
}

void TestEdit1Load::enterOnTextBoxClicksNoButton()
{
    // No button is the default: Enter in the text box reaches nothing else.
    ScriptedPlatform platform;
    Edit1 w(platform);
    platform.answerOpen(writeGame(dir_, twoCharacterGame()));
    w.Form_Load();
    QVERIFY(activate(w));
    w.Text1->setFocus();
    QTest::keyClick(w.Text1, Qt::Key_Return);
    // Neither Return nor Escape in the text box raises a box or changes the message.
    QTest::keyClick(w.Text1, Qt::Key_Escape);

    QVERIFY(platform.boxes.isEmpty());
    QVERIFY(!platform.ended());
    QCOMPARE(w.Labelmsg->text(), QString("Game loaded. Now make your changes."));
}

void TestEdit1Load::cancelEndsProgram()
{
    ScriptedPlatform platform;
    Edit1 w(platform);
    // No dialog answer is queued, and the editor takes that as a cancel: it shows kCancelled and
    // ends.
    w.Form_Load();

    QCOMPARE(platform.openRequests.size(), 1);
    QCOMPARE(platform.boxes.size(), 1);
    QCOMPARE(platform.boxes[0].text, kCancelled);
    QCOMPARE(platform.boxes[0].title, QString("Zelquist"));
    QCOMPARE(platform.boxes[0].buttons, Platform::Buttons::Ok);
    QVERIFY(platform.ended());
    QVERIFY(w.GameFile.isEmpty());
    QCOMPARE(w.GameData.length(), std::size_t(0));
    // A cancelled load leaves the loading caption, the placeholder character row and an empty
    // weapon list.
    QCOMPARE(w.lblFilename->text(), QString("* Please Wait. Loading..."));
    QCOMPARE(rows(w.lstChar), QStringList{"lstChar"});
    QCOMPARE(w.lstWeapon->count(), 0);
}

void TestEdit1Load::refusedFileAsksAgain_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("length"); // -1: no file at all, -2: a folder; over 64 MiB sparse
    QTest::addColumn<QStringList>("reason");
    // 20662 is one byte short of the 20663 that smallestLoadableFileLoads accepts. The refusal
    // names both numbers.
    QTest::newRow("one byte short") << "SHORT.ASG" << qint64(20662) << QStringList{"20662", "20663"};
    QTest::newRow("empty") << "EMPTY.ASG" << qint64(0) << QStringList{" 0 ", "20663"};
    QTest::newRow("missing") << "MISSING.ASG" << qint64(-1) << QStringList{"No such file"};
    QTest::newRow("folder") << "FOLDER.ASG" << qint64(-2) << QStringList{"directory"};
    // 1 << 40 is 1 TiB. The refusal names that length and 67108864, which is 64 MiB.
    QTest::newRow("1 TiB") << "HUGE.ASG" << (qint64(1) << 40) << QStringList{"1099511627776", "67108864"};
}

void TestEdit1Load::refusedFileAsksAgain()
{
    QFETCH(QString, name);
    QFETCH(qint64, length);
    QFETCH(QStringList, reason);
    const QString path = dir_.filePath(name);
    // Files over 64 MiB are made as an empty file extended by QFile::resize, so no such buffer is
    // built in memory.
    if (length > (qint64(64) << 20)) {
        writeBytes(path, {});
        QVERIFY(QFile::resize(path, length));
    } else if (length >= 0)
        GameBuilder(std::size_t(length)).writeTo(path);
    else if (length == -2)
        QVERIFY(QDir(dir_.path()).mkpath(name));

    ScriptedPlatform platform;
    Edit1 w(platform);
    platform.answerOpen(path);
    w.Form_Load();

    // A refusal reopens the dialog. The second request has no answer, so it ends as a cancel.
    QCOMPARE(platform.openRequests.size(), 2);
    QCOMPARE(platform.openRequests[1].filter, QString("Abomination Saved Games (*.ASG)|*.ASG"));
    // The first box is the refusal and the second the cancel notice.
    QCOMPARE(platform.boxes.size(), 2);
    const auto& refusal = platform.boxes[0];
    QCOMPARE(refusal.title, QString("Zelquist"));
    QCOMPARE(refusal.buttons, Platform::Buttons::Ok);
    // The refusal must name the path and every fragment of the reason.
    QVERIFY2(refusal.text.contains(path), qPrintable(refusal.text));
    for (const QString& part : reason)
        QVERIFY2(refusal.text.contains(part), qPrintable(refusal.text));

    QCOMPARE(platform.boxes[1].text, kCancelled);
    QCOMPARE(platform.boxes[1].title, QString("Zelquist"));
    QVERIFY(platform.ended());
    QVERIFY(w.GameFile.isEmpty());
    QCOMPARE(w.GameData.length(), std::size_t(0));
    QCOMPARE(rows(w.lstChar), QStringList{"lstChar"});
    QCOMPARE(w.lstWeapon->count(), 0);
}

void TestEdit1Load::refusedFileThenGoodFileLoads()
{
    const QString shortPath = dir_.filePath("TOOSHORT.ASG");
    // A 100-byte file is refused for being short.
    GameBuilder(100).writeTo(shortPath);
    const QString goodPath = writeGame(dir_, twoCharacterGame());
    ScriptedPlatform platform;
    Edit1 w(platform);
    platform.answerOpen(shortPath);
    QString filenameWhileAskedAgain;
    // The second answer records the filename caption at the moment the dialog reopens.
    platform.openAnswers.push_back([&] {
        filenameWhileAskedAgain = w.lblFilename->text();
        return goodPath;
    });
    w.Form_Load();

    // Only the refusal box is shown, because the second file loads.
    QCOMPARE(platform.boxes.size(), 1);
    QVERIFY(platform.boxes[0].text.contains(shortPath));
    QVERIFY(!platform.ended());
    QCOMPARE(filenameWhileAskedAgain, QString("* Please Wait. Loading..."));
    QCOMPARE(w.GameFile, goodPath);
    QCOMPARE(w.lblFilename->text(), goodPath);
    QCOMPARE(w.Labelmsg->text(), QString("Game loaded. Now make your changes."));
    QCOMPARE(w.lstChar->count(), 2);
}

void TestEdit1Load::smallestLoadableFileLoads()
{
    // The last count the lists show is the file's last byte.
    GameBuilder game(20663);
    // Byte 20662 is equipment row 26's count, the last byte of a 20663-byte file.
    game.name(0, "Solo").byte(20662, 42);
    ScriptedPlatform platform;
    Edit1 w(platform);
    platform.answerOpen(writeGame(dir_, game, "EXACT.ASG"));
    w.Form_Load();

    QVERIFY(platform.boxes.isEmpty());
    QCOMPARE(w.GameData.length(), std::size_t(20663));
    QCOMPARE(rows(w.lstChar), QStringList{"Solo"});
    QCOMPARE(w.lstEquip->count(), 27);
    QCOMPARE(w.lstEquip->item(26)->text(), QString("Infrared Beacon -  42"));
}

void TestEdit1Load::menuEntries_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("menuTitle");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::newRow("Save") << "mnuFile" << "&File" << "mnuSave" << "&Save Game" << QKeySequence("Ctrl+S");
    QTest::newRow("Exit") << "mnuFile" << "&File" << "mnuExit" << "E&xit" << QKeySequence("Ctrl+X");
    QTest::newRow("Steal") << "mnuTools" << "&Tools" << "mnuSteal" << "Steal Name &Pts" << QKeySequence("Ctrl+P");
    QTest::newRow("Refresh") << "mnuTools" << "&Tools" << "mnuRefresh" << "&Refresh" << QKeySequence("Ctrl+R");
    QTest::newRow("About") << "mnuHelp" << "&Help" << "mnuAbout" << "&About" << QKeySequence("Ctrl+A");
    QTest::newRow("Help") << "mnuHelp" << "&Help" << "mnuHelp1" << "Help" << QKeySequence("Ctrl+H");
}

void TestEdit1Load::menuEntries()
{
    QFETCH(QString, menu);
    QFETCH(QString, menuTitle);
    QFETCH(QString, entry);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    ScriptedPlatform platform;
    // No load happens here, so the menus must exist from construction.
    Edit1 w(platform);

    const QList<QAction*> bar = w.menuBar()->actions();
    QCOMPARE(bar.size(), 3);
    QStringList titles;
    for (QAction* a : bar)
        titles << a->text();
    QCOMPARE(titles, (QStringList{"&File", "&Tools", "&Help"}));

    // The menu is found by object name, and its entry by the action's object name.
    auto* m = w.menuBar()->findChild<QMenu*>(menu);
    QVERIFY(m);
    QCOMPARE(m->title(), menuTitle);
    QAction* action = nullptr;
    // The loop keeps the last action whose name matches.
    for (QAction* a : m->actions())
        if (a->objectName() == entry)
            action = a;
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), shortcut);
    QVERIFY(action->isEnabled());
    QVERIFY(action->isVisible());
}

namespace {

// Stored in the data rows as an int, since it has no metatype.
enum class Effect { Save, Exit, Steal, Refresh, About, Help };

} // namespace

void TestEdit1Load::shortcutsWhateverHasFocus_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("effect");
    const struct {
        const char* name;
        Qt::Key key;
        Effect effect;
    } keys[] = {{"Ctrl+S", Qt::Key_S, Effect::Save},       {"Ctrl+X", Qt::Key_X, Effect::Exit},
                {"Ctrl+P", Qt::Key_P, Effect::Steal},      {"Ctrl+R", Qt::Key_R, Effect::Refresh},
                {"Ctrl+A", Qt::Key_A, Effect::About},      {"Ctrl+H", Qt::Key_H, Effect::Help}};
    // 4 focus widgets × 6 shortcuts = 24 data rows.
    for (const char* focus : {"Text1", "lstChar", "lstWeapon", "cmdExit2"})
        for (const auto& k : keys)
            QTest::addRow("%s in %s", k.name, focus) << QString(focus) << int(k.key) << int(k.effect);
}

void TestEdit1Load::shortcutsWhateverHasFocus()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, effect);
    GameBuilder game = twoCharacterGame();
    // With these middle names, Steal is expected to yield 3 points.
    game.middleName(0, "12").middleName(1, "");
    ScriptedPlatform platform;
    Edit1 w(platform);
    platform.answerOpen(writeGame(dir_, game, "SHORTCUT.ASG"));
    w.Form_Load();
    QVERIFY(activate(w));
    auto* target = w.findChild<QWidget*>(focus);
    QVERIFY(target);
    target->setFocus();
    // Focus changes arrive through events, so this waits until the target actually has it.
    QTRY_COMPARE(QApplication::focusWidget(), target);
    // The text box must neither cut, select nor delete: the menu takes the keys.
    w.Text1->setText("keep");
    // Selects "ee" in "keep". Ctrl+X would cut it and Ctrl+A would select everything if the text
    // box took the keys.
    w.Text1->setSelection(1, 2);
    w.Labelmsg->setText("before");
    // The Cancel answers the exit confirmation; the other effects leave it unused.
    platform.boxAnswers.push_back(Platform::Answer::Cancel);

    QTest::keyClick(target, Qt::Key(key), Qt::ControlModifier);

    QCOMPARE(w.Text1->text(), QString("keep"));
    QCOMPARE(w.Text1->selectedText(), QString("ee"));
    switch (Effect(effect)) {
    case Effect::Save:
        // Save goes ahead with 0 points to use, reports "Game Saved!" and ends the program.
        QCOMPARE(platform.boxes.size(), 1);
        QVERIFY2(platform.boxes[0].text.startsWith("Game Saved!"), qPrintable(platform.boxes[0].text));
        QVERIFY(platform.ended());
        break;
    case Effect::Exit:
        QCOMPARE(platform.boxes.size(), 1);
        QCOMPARE(platform.boxes[0].title, QString("Goodbye!"));
        QCOMPARE(platform.boxes[0].text, QString("Exit program! Are you sure?"));
        QCOMPARE(w.Labelmsg->text(), QString("Cancelling Exit program."));
        break;
    case Effect::Steal:
        QCOMPARE(w.Labelmsg->text(), QString::fromStdString(stealMessage(3)));
        QCOMPARE(w.lblPoints->text(), QString("3"));
        break;
    case Effect::Refresh:
        QCOMPARE(w.Labelmsg->text(), QString("Weapons and Equipment Refreshed."));
        break;
    case Effect::About:
        QVERIFY(w.aboutWindow());
        QVERIFY(w.aboutWindow()->isVisible());
        QVERIFY(!w.helpWindow());
        QCOMPARE(w.Labelmsg->text(), QString("before"));
        break;
    case Effect::Help:
        QVERIFY(w.helpWindow());
        QVERIFY(w.helpWindow()->isVisible());
        QVERIFY(!w.aboutWindow());
        QCOMPARE(w.Labelmsg->text(), QString("before"));
        break;
    }
    // Only Save and Exit show a box, and only Save ends the program.
    if (Effect(effect) != Effect::Save && Effect(effect) != Effect::Exit)
        QVERIFY(platform.boxes.isEmpty());
    if (Effect(effect) != Effect::Save)
        QVERIFY(!platform.ended());
}

void TestEdit1Load::geometryInPixels_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("twips"); // left, top, width, height
    // Each twip value is divided by 15 to get pixels, with integer division. For example,
    // lblPoints becomes 8, 32, 105, 41.
    QTest::newRow("lblPoints") << "lblPoints" << QRect(120, 480, 1575, 615);
    QTest::newRow("lstIncrement") << "lstIncrement" << QRect(1920, 360, 855, 1020);
    QTest::newRow("Labelmsg") << "Labelmsg" << QRect(120, 1440, 6255, 255);
    QTest::newRow("lstChar") << "lstChar" << QRect(120, 2040, 2535, 645);
    QTest::newRow("cmdSpeMinus") << "cmdSpeMinus" << QRect(6240, 2400, 255, 255);
    QTest::newRow("cmdMax") << "cmdMax" << QRect(6000, 2760, 495, 255);
    QTest::newRow("lstWeapon") << "lstWeapon" << QRect(120, 3120, 2535, 1035);
    QTest::newRow("lblNotes") << "lblNotes" << QRect(4800, 4680, 1695, 255);
    QTest::newRow("lstEquip") << "lstEquip" << QRect(120, 4560, 2535, 1035);
    QTest::newRow("cmdRefresh") << "cmdRefresh" << QRect(5160, 5040, 1215, 495);
    QTest::newRow("Text1") << "Text1" << QRect(5640, 5640, 855, 285);
    QTest::newRow("Label6") << "Label6" << QRect(120, 6000, 3495, 495);
    QTest::newRow("Shape3") << "Shape3" << QRect(5280, 6000, 1215, 615);
    QTest::newRow("cmdExit2") << "cmdExit2" << QRect(5400, 6120, 975, 375);
}

void TestEdit1Load::geometryInPixels()
{
    QFETCH(QString, control);
    QFETCH(QRect, twips);
    ScriptedPlatform platform;
    Edit1 w(platform);
    auto* widget = w.centralWidget()->findChild<QWidget*>(control);
    QVERIFY(widget);
    // Geometry is relative to the parent, so the control must sit directly in the central widget.
    QCOMPARE(widget->parentWidget(), w.centralWidget());
    QCOMPARE(widget->geometry(),
             QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
}

void TestEdit1Load::clientArea()
{
    ScriptedPlatform platform;
    Edit1 w(platform);
    platform.answerOpen(writeGame(dir_, twoCharacterGame()));
    w.Form_Load();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The size is measured once the window is exposed and laid out.
    QCOMPARE(w.centralWidget()->size(), QSize(438, 442));
    // QRect::bottom() is inclusive, so the first row below the menu bar is bottom() + 1.
    QCOMPARE(w.centralWidget()->mapTo(&w, QPoint(0, 0)).y(), w.menuBar()->geometry().bottom() + 1);
}

namespace {

// Whether `text` fits the control in one line, or, for a label tall enough for
// more, in as many lines as it wraps to.
bool fitsIn(const QWidget* control, const QString& text, QString* why)
{
    const QFontMetrics fm(control->font());
    QRect room = control->contentsRect();
    // A button's caption must clear its side frames; its line may touch top and bottom.
    if (qobject_cast<const QPushButton*>(control))
        room = control->rect().adjusted(2, 0, -2, 0);
    const QString shown = withoutAccessKey(text);
    // Integer division: a label less than two font heights tall counts as one line.
    const int lines = room.height() / fm.height();
    bool fits = false;
    // One line needs both the width and the height. Several lines only need the wrapped height
    // within the room.
    if (lines <= 1)
        fits = fm.horizontalAdvance(shown) <= room.width() && fm.height() <= room.height();
    else
        fits = fm.boundingRect(room, Qt::TextWordWrap, shown).height() <= room.height();
    // `why` is written only on failure, so it can still hold an older message after a later check
    // passes.
    if (!fits && why)
        *why = QStringLiteral("%1: \"%2\" needs %3 x %4 in %5 x %6")
                   .arg(control->objectName(), shown)
                   .arg(fm.horizontalAdvance(shown))
                   .arg(fm.height())
                   .arg(room.width())
                   .arg(room.height());
    return fits;
}

} // namespace

void TestEdit1Load::textsFitTheirControls()
{
    ScriptedPlatform platform;
    Edit1 w(platform);
    QString why;
    QString misfitWhileOpen;
    // The callback checks the three captions shown while the dialog is open, and records the first
    // misfit.
    platform.openAnswers.push_back([&] {
        if (!fitsIn(w.lblFilename, w.lblFilename->text(), &why) || !fitsIn(w.Label6, w.Label6->text(), &why)
            || !fitsIn(w.Labelmsg, w.Labelmsg->text(), &why))
            misfitWhileOpen = why;
        return writeGame(dir_, twoCharacterGame());
    });
    // The stored captions, before the load replaces some of them.
    for (QLabel* label : w.centralWidget()->findChildren<QLabel*>())
        if (label != w.Image1)
            QVERIFY2(fitsIn(label, label->text(), &why), qPrintable(why));
    for (QPushButton* button : w.centralWidget()->findChildren<QPushButton*>())
        QVERIFY2(fitsIn(button, button->text(), &why), qPrintable(why));
    w.Form_Load();
    QVERIFY2(misfitWhileOpen.isEmpty(), qPrintable(misfitWhileOpen));
    // Label6 gets a new caption after load, so it is checked again.
    QVERIFY2(fitsIn(w.Label6, w.Label6->text(), &why), qPrintable(why));

    // Every sentence of the message line fits it on one line.
    const QStringList sentences = {
        "Please wait. Loading Abomination Saved Game. This may take a minute.",
        "Game loaded. Now make your changes.",
        "You must have 0 points to use to save your game!",
        "Weapons and Equipment Refreshed.",
        "Now that you have selected a character, you can change their abilities.",
        "All stats were increased to 100.",
        "Not enough points available to max stats.",
        "This is the Increment amount for when you add or subtract from things below.",
        "This contains the points you have to use to increase other characteristics or items.",
        "There are no more middle names. Rename your characters in the game and try again.",
        QString::fromStdString(stealMessage(174)),
        "Now that you have selected a weapon, you can change their quantity.",
        "Now that you have selected equipment, you can change their quantity.",
        "Weapon was zero'ed. Press Refresh to see changes.",
        "Equipment was zero'ed. Press Refresh to see changes.",
        "Cancelling Exit program.",
    };
    for (const QString& sentence : sentences)
        QVERIFY2(fitsIn(w.Labelmsg, sentence, &why), qPrintable(why));

    // The widest counts in the count labels and points labels.
    for (QLabel* label : {w.lblReaction, w.lblAccuracy, w.lblStealth, w.lblSpecial, w.lblWeapon, w.lblEquipment})
        QVERIFY2(fitsIn(label, "255", &why), qPrintable(why));
    QVERIFY2(fitsIn(w.lblPntsNeeded, "-620", &why), qPrintable(why));
    QVERIFY2(fitsIn(w.lblPoints, "99999", &why), qPrintable(why));

    // The details of every weapon row.
    for (int row = 0; row < w.lstWeapon->count(); ++row) {
        w.lstWeapon->setListIndex(row);
        for (QLabel* label : detailLabels(w))
            QVERIFY2(fitsIn(label, label->text(), &why), qPrintable(QStringLiteral("row %1: %2").arg(row).arg(why)));
    }
}

// Generates main, which creates the application object and runs every slot of this class.
QTEST_MAIN(TestEdit1Load)
#include "test_edit1_load.moc"
