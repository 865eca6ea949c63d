// The start-up, instructions and about windows, and the editor's Exit, Help and
// About commands, driven through the scripted platform.

#include "platform/QtPlatform.h"
#include "platform/WindowInstance.h"
#include "support/EditorSession.h"
#include "windows/Help1.h"
#include "windows/Splash1.h"
#include "windows/frmAbout.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <algorithm>

namespace {

// Long enough that the real clock never ticks while a test runs, yet the timer
// stays active so that the handover's stop can be seen.
constexpr int kNeverMs = 3600 * 1000;

// Builds the game that most tests load: character 0 has a name, a middle name and four stats of
// 50, and character 1 has only a name. The exit and access-key tests call cmdSteal_Click on it and
// then expect PointsToUse to be above 0.
GameBuilder sampleGame()
{
    return GameBuilder().name(0, "Alice").middleName(0, "Bob").stats(0, 50, 50, 50, 50).name(1, "Carl");
}

// Everything a command could change in the editor, bar the message line and the bytes.
QStringList snapshot(const Edit1& e)
{
    // Builds one string per fact, so two snapshots compare equal only when every value, label,
    // button state and list row matches in the same order. Since the editor's widget tree does not
    // change between the two calls, findChildren returns the children in the same order both
    // times.
    QStringList s;
    s << QStringLiteral("PointsToUse=%1").arg(e.PointsToUse) << QStringLiteral("PointsNeeded=%1").arg(e.PointsNeeded)
      << QStringLiteral("WeapPos=%1").arg(e.WeapPos) << QStringLiteral("EquipPos=%1").arg(e.EquipPos)
      << "GameFile=" + e.GameFile << "Text1=" + e.Text1->text()
      << QStringLiteral("visible=%1").arg(e.isVisible());
    // Labelmsg is left out because commands such as a cancelled Exit write to it on purpose. The
    // tests check it separately.
    for (const QLabel* l : e.findChildren<QLabel*>())
        if (l != e.Labelmsg)
            s << l->objectName() + "=" + l->text();
    // Only whether each button is enabled is recorded, not its caption.
    for (const QPushButton* b : e.findChildren<QPushButton*>())
        s << b->objectName() + (b->isEnabled() ? " enabled" : " disabled");
    // For each list, records its selected row, then each item's text under the list's name.
    for (const ClickList* list : e.findChildren<ClickList*>()) {
        s << list->objectName() + QStringLiteral(" row %1").arg(list->listIndex());
        for (int i = 0; i < list->count(); ++i)
            s << list->objectName() + ": " + list->item(i)->text();
    }
    return s;
}

// Runs one of the editor's ways to a command: a button, a menu entry, or a
// shortcut typed while a given control has the focus.
void press(Edit1& e, const QString& how)
{
    // Activates the editor and puts the focus on the chosen control before sending Ctrl plus the
    // key. A shortcut only reaches the window that has the keyboard, and the control chosen
    // decides whether a text box could take the key first.
    const auto keys = [&](QWidget* target, Qt::Key key) {
        QVERIFY(activate(e));
        target->setFocus();
        QTest::keyClick(target, key, Qt::ControlModifier);
    };
    // Picks the route by its name. An unknown name fails the test, so a typo in a data row cannot
    // pass by doing nothing.
    if (how == "cmdExit2")
        QTest::mouseClick(e.cmdExit2, Qt::LeftButton);
    else if (how == "mnuExit")
        e.mnuExit->trigger();
    else if (how == "Ctrl+X")
        keys(e.cmdExit2, Qt::Key_X);
    else if (how == "Ctrl+X in Text1")
        keys(e.Text1, Qt::Key_X);
    else if (how == "cmdHelp1")
        QTest::mouseClick(e.cmdHelp1, Qt::LeftButton);
    else if (how == "Tab and Enter to cmdHelp1") {
        // This route checks the tab order as well: one Tab from cmdExit2 must land on cmdHelp1
        // before Return presses it.
        QVERIFY(activate(e));
        e.cmdExit2->setFocus();
        QTest::keyClick(e.cmdExit2, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), e.cmdHelp1);
        QTest::keyClick(e.cmdHelp1, Qt::Key_Return);
    }
    else if (how == "mnuHelp1")
        e.mnuHelp1->trigger();
    else if (how == "Ctrl+H")
        keys(e.cmdExit2, Qt::Key_H);
    else if (how == "Ctrl+H in Text1")
        keys(e.Text1, Qt::Key_H);
    else if (how == "mnuAbout")
        e.mnuAbout->trigger();
    else if (how == "Ctrl+A in Text1")
        keys(e.Text1, Qt::Key_A);
    else
        QFAIL(qPrintable("unknown way: " + how));
}

// Records the about window's version line at the moment it is shown.
class ShowWatcher : public QObject {
public:
    // Holds one entry for each Show event of an about window, in the order they happened. This
    // lets a test check what the version line read at the moment the window appeared, not after.
    QStringList versionsAtShow;

protected:
    // Installed on the application, so it sees the Show event of every object. Only frmAbout
    // windows are recorded. It returns false so each event still goes on to its target.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* about = dynamic_cast<frmAbout*>(watched))
                versionsAtShow << about->lblVersion->text();
        return false;
    }
};

// Counts the top-level widgets whose dynamic type is Window. The tests use it to prove that a
// second command did not open a second window.
template <typename Window>
qsizetype topLevelCount()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::count_if(windows.begin(), windows.end(), [](QWidget* w) { return dynamic_cast<Window*>(w); });
}

// Runs every pending deleteLater at once. Without this, a window scheduled for deletion would
// still exist, and a QPointer to it would stay non-null.
void destroyPending()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Polishing first applies the style and any style sheet, so the palette read here is the one the
// label will draw with.
QColor textColour(QLabel* label)
{
    label->ensurePolished();
    return label->palette().color(QPalette::WindowText);
}

} // namespace

// Each x_data slot fills a table, and QtTest runs the matching slot once per row, reading the
// columns with QFETCH.
class TestWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void splashAsStored_data();
    void splashAsStored();
    void splashLoadStep();
    void centredWithFrame_data();
    void centredWithFrame();
    void shownWithBaseSize_data();
    void shownWithBaseSize();
    void splashCountdownHandsOverAtSixthTick();
    void splashCancelledLoadEndsWithoutHiding();
    void splashClosedDuringCountdownEnds_data();
    void splashClosedDuringCountdownEnds();

    void helpTexts_data();
    void helpTexts();
    void helpWindowAsStored();
    void helpOpensOneWindowAndCloseHides_data();
    void helpOpensOneWindowAndCloseHides();
    void helpComesBackWhereLeft_data();
    void helpComesBackWhereLeft();

    void accessKeyAtFirstPress_data();
    void accessKeyAtFirstPress();

    void aboutWindowAsStored();
    void aboutSeparator_data();
    void aboutSeparator();
    void aboutTwiceGivesOneWindowLoadedOnce();
    void aboutClosesAndReloads_data();
    void aboutClosesAndReloads();

    void exitCommand_data();
    void exitCommand();

    void messageBoxesHavePlainButtons_data();
    void messageBoxesHavePlainButtons();
};

// Runs once before every other slot.
void TestWindows::initTestCase()
{
    // As in the program: hiding or closing a window must not end the run.
    QApplication::setQuitOnLastWindowClosed(false);
}

// ---- Start-up window -------------------------------------------------------

void TestWindows::splashAsStored_data()
{
    // One row per label: its object name, its text and the colour its text is drawn in.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("Author1") << "Author1" << "Drumlevan!" << QColor("#FFFF00");
    QTest::newRow("Label2") << "Label2" << "Presents" << QColor("#FFFFFF");
    QTest::newRow("Label3") << "Label3" << "for" << QColor("#FFFFFF");
    QTest::newRow("Label1") << "Label1" << "Abomination" << QColor("#FFFF80");
    QTest::newRow("Label4") << "Label4" << "5" << QColor("#FFFFFF");
}

void TestWindows::splashAsStored()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QColor, colour);

    ScriptedPlatform platform;
    Splash1 splash(platform);
    // Slows the countdown right after construction, so no tick changes the labels while they are
    // compared.
    splash.Timer1->setInterval(kNeverMs);

    QCOMPARE(splash.windowTitle(), QString("Pombrel! for Abomination"));
    QCOMPARE(splash.size(), QSize(357, 253)); // 5355 x 3795 twips
    auto* label = splash.findChild<QLabel*>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    QCOMPARE(textColour(label), colour);
}

void TestWindows::splashLoadStep()
{
    ScriptedPlatform platform;
    // The factory builds the window. show() creates it, runs its load step and shows it. loaded()
    // then returns the same object until it is destroyed.
    WindowInstance<Splash1> instance(platform, [&platform] { return new Splash1(platform); });
    Splash1* splash = instance.show();
    QVERIFY(splash);
    splash->Timer1->setInterval(kNeverMs);

    // After loading, the count starts at 5 and the label shows it. No editor exists and no file
    // has been asked for yet.
    QCOMPARE(splash->Countdown, std::int16_t(5));
    QCOMPARE(splash->Label4->text(), QString("5"));
    QVERIFY(splash->isVisible());
    QVERIFY(splash->Timer1->isActive());
    QVERIFY(!splash->editor());
    QVERIFY(platform.openRequests.isEmpty());
}

void TestWindows::centredWithFrame_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("start-up window") << "Splash1";
    QTest::newRow("editor") << "Edit1";
}

// The program from its start-up window to a chosen window of its four, shown.
struct ProgramUpTo {
    // Members are built in the order declared. platform therefore exists before splash's factory,
    // which captures this to reach it. dir keeps the game file for as long as the struct lives.
    ScriptedPlatform platform;
    QTemporaryDir dir;
    WindowInstance<Splash1> splash{platform, [this] { return new Splash1(platform); }};

    // Null where a step on the way failed.
    QWidget* show(const QString& window)
    {
        // Writes the sample game and queues the path as the answer to the file-open request. This
        // way the handover after the countdown loads it without a dialog.
        const QString path = dir.filePath("GAME.ASG");
        sampleGame().writeTo(path);
        platform.answerOpen(path);
        // A failed show of the start-up window makes the whole path return null, which the callers
        // check.
        if (!splash.show())
            return nullptr;
        // Slowed after show, because the timer runs only once the window is loaded.
        splash.loaded()->Timer1->setInterval(kNeverMs);
        if (window == "Splash1")
            return splash.loaded();
        // Five ticks count 4 down to 0, and the sixth hands over to the editor, as
        // splashCountdownHandsOverAtSixthTick shows.
        for (int i = 0; i < 6; ++i)
            splash.loaded()->Timer1_Timer();
        Edit1* editor = splash.loaded()->editor();
        if (!editor || window == "Edit1")
            return editor;
        // Help is reached through its menu entry; any other window name after Edit1 opens the
        // about window.
        press(*editor, window == "Help1" ? "mnuHelp1" : "mnuAbout");
        // The cast gives both branches of the conditional one pointer type, since Help1 and
        // frmAbout have no common type here other than QWidget.
        return window == "Help1" ? static_cast<QWidget*>(editor->helpWindow()) : editor->aboutWindow();
    }
};

// The frame is known only once the window is shown, after its load step has
// placed it; the window must end up centred by its outer size all the same.
void TestWindows::centredWithFrame()
{
    QFETCH(QString, window);

    ProgramUpTo program;
    QWidget* shown = program.show(window);
    QVERIFY(shown && shown->isVisible());

    // The expected spot is worked out from the screen's width and height alone.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const auto offCentre = [&] {
        const QRect outer = shown->frameGeometry();
        // Example: on a 1920 x 1080 screen, a frame of 365 x 280 belongs at ((1920-365)/2,
        // (1080-280)/2) = (777, 400). The halving truncates 777.5, which is one reason a 1 px
        // slack is allowed below.
        const QPoint centred((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
        const QPoint off = outer.topLeft() - centred;
        // Reports the larger of the two axis offsets, so a window off by 3 px sideways and 0 px
        // down counts as 3.
        return qMax(qAbs(off.x()), qAbs(off.y()));
    };
    // Without a frame, outer and inner sizes match and centring by the frame could not be told
    // from centring by the client area.
    QVERIFY2(shown->frameGeometry().size() != shown->size(), "the window has no frame to centre by");
    const auto where = [&] {
        const QRect outer = shown->frameGeometry();
        return QStringLiteral("frame at %1,%2, %3 px off centre").arg(outer.x()).arg(outer.y()).arg(offCentre());
    };
    // Retries for up to 2000 ms, because the window manager may frame and place the window after
    // show returns.
    QTRY_VERIFY2_WITH_TIMEOUT(offCentre() <= 1, qPrintable(where()), 2000);
}

void TestWindows::shownWithBaseSize_data()
{
    QTest::addColumn<QString>("window");
    // One row for each of the four windows the program can show.
    for (const char* window : {"Splash1", "Edit1", "Help1", "frmAbout"})
        QTest::newRow(window) << window;
}

// Without a base size of its own a window hands the window manager Qt's unset
// -1 x -1, scaled with the desktop, which fluxbox takes for a vast minimum size.
void TestWindows::shownWithBaseSize()
{
    QFETCH(QString, window);

    ProgramUpTo program;
    QWidget* shown = program.show(window);
    QVERIFY(shown && shown->isVisible());
    // The window's object name must equal its class name. This ties each row to the right window.
    QCOMPARE(shown->objectName(), window);
    // The base size is read from the native window, which exists only after show.
    QVERIFY(shown->windowHandle());
    QCOMPARE(shown->windowHandle()->baseSize(), QSize(0, 0));
}

void TestWindows::splashCountdownHandsOverAtSixthTick()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("GAME.ASG");
    sampleGame().writeTo(path);

    ScriptedPlatform platform;
    WindowInstance<Splash1> instance(platform, [&platform] { return new Splash1(platform); });
    Splash1* splash = instance.show();
    QVERIFY(splash);
    // The real interval of 1000 ms is checked before the test slows it, so the countdown is known
    // to step once a second.
    QCOMPARE(splash->Timer1->interval(), 1000);
    QVERIFY(splash->Timer1->isActive());
    splash->Timer1->setInterval(kNeverMs);

    // The label and Countdown step together from 4 to 0. For example, the third tick (i = 2) shows
    // "2" with Countdown 2.
    const QStringList shown = {"4", "3", "2", "1", "0"};
    for (qsizetype i = 0; i < shown.size(); ++i) {
        splash->Timer1_Timer();
        QCOMPARE(splash->Label4->text(), shown[i]);
        QCOMPARE(splash->Countdown, std::int16_t(4 - i));
        QVERIFY(!splash->editor());
        QVERIFY(splash->isVisible());
        QVERIFY(splash->Timer1->isActive());
        QVERIFY(platform.openRequests.isEmpty());
    }

    // What the player sees while the file-open dialog is up.
    bool splashVisible = false;
    bool timerActive = true;
    bool editorVisible = false;
    QString label;
    std::int16_t countdown = 0;
    // This answer runs while the editor is waiting for the file-open request. It records what is
    // on screen at that moment, then returns the path that the load will use.
    platform.openAnswers.push_back([&] {
        splashVisible = splash->isVisible();
        timerActive = splash->Timer1->isActive();
        editorVisible = splash->editor() && splash->editor()->isVisible();
        label = splash->Label4->text();
        countdown = splash->Countdown;
        return path;
    });

    // The sixth tick starts the handover.
    splash->Timer1_Timer();

    QCOMPARE(platform.openRequests.size(), 1);
    QVERIFY(splashVisible);
    QVERIFY(!timerActive);
    QVERIFY(editorVisible);
    // During the dialog, the count has already gone one below zero, the timer is stopped, the
    // editor is up and the start-up window is still visible.
    QCOMPARE(label, QString("-1"));
    QCOMPARE(countdown, std::int16_t(-1));

    QVERIFY(!platform.ended());
    QVERIFY(platform.boxes.isEmpty());
    Edit1* editor = splash->editor();
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    // The editor is its own top-level window and not a child of the start-up window.
    QVERIFY(!editor->parentWidget());
    QCOMPARE(editor->GameFile, path);
    QCOMPARE(editor->Labelmsg->text(), QString("Game loaded. Now make your changes."));

    // Handed over: hidden, still loaded, the count left at -1.
    QVERIFY(!splash->isVisible());
    // Hiding keeps the start-up window alive: the instance still holds the same object.
    QCOMPARE(instance.loaded(), splash);
    QCOMPARE(splash->Label4->text(), QString("-1"));
    QCOMPARE(splash->Countdown, std::int16_t(-1));
    QVERIFY(!splash->Timer1->isActive());
}

void TestWindows::splashCancelledLoadEndsWithoutHiding()
{
    ScriptedPlatform platform;
    WindowInstance<Splash1> instance(platform, [&platform] { return new Splash1(platform); });
    Splash1* splash = instance.show();
    QVERIFY(splash);
    splash->Timer1->setInterval(kNeverMs);
    // Five ticks bring the count to 0, so the next tick is the handover.
    for (int i = 0; i < 5; ++i)
        splash->Timer1_Timer();

    bool splashVisible = false;
    // Returning an empty path acts as cancelling the file-open dialog.
    platform.openAnswers.push_back([&] {
        splashVisible = splash->isVisible();
        return QString();
    });
    splash->Timer1_Timer();

    QVERIFY(splashVisible);
    QCOMPARE(platform.openRequests.size(), 1);
    // Exactly one message box is shown, telling the player the load was cancelled, and then the
    // program ends.
    QCOMPARE(platform.boxes.size(), 1);
    QCOMPARE(platform.boxes[0].text, QString("No File Selected, Load Operation Cancelled"));
    QVERIFY(platform.ended());
    // The program ended inside the handover: the window was never hidden.
    QVERIFY(splash->isVisible());
    QCOMPARE(splash->Label4->text(), QString("-1"));
    QVERIFY(!splash->Timer1->isActive());
}

void TestWindows::splashClosedDuringCountdownEnds_data()
{
    // The tick counts leave the count at 5, 2 and 0 when the window is closed.
    QTest::addColumn<int>("ticks");
    QTest::newRow("before the first tick") << 0;
    QTest::newRow("at 2") << 3;
    QTest::newRow("at 0") << 5;
}

void TestWindows::splashClosedDuringCountdownEnds()
{
    QFETCH(int, ticks);

    ScriptedPlatform platform;
    WindowInstance<Splash1> instance(platform, [&platform] { return new Splash1(platform); });
    Splash1* splash = instance.show();
    QVERIFY(splash);
    splash->Timer1->setInterval(kNeverMs);
    for (int i = 0; i < ticks; ++i)
        splash->Timer1_Timer();
    QVERIFY(!platform.ended());

    // close() must accept the event. Closing at any point of the countdown ends the program
    // without asking for a file or opening the editor.
    QVERIFY(splash->close());

    QVERIFY(platform.ended());
    QVERIFY(!splash->editor());
    QVERIFY(platform.openRequests.isEmpty());
    QVERIFY(platform.boxes.isEmpty());
}

// ---- Instructions window ---------------------------------------------------

void TestWindows::helpTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    // The misspellings are the window's own and stay.
    QTest::newRow("Label3") << "Label3"
                            << "Change your character stats, weapons, and equipment with this handy editor. And Please "
                               "purchase all games. Piracy hurts all game players by robbing the game writers.";
    QTest::newRow("Label1") << "Label1" << "INSTRUCTIONS";
    QTest::newRow("Label6") << "Label6"
                            << "First you must get some points to use either by subtracting or changing the middle "
                               "names into points. (Rename your character later in the game from spaces.)";
    QTest::newRow("Label5") << "Label5" << "Editing Characters";
    QTest::newRow("Label2") << "Label2"
                            << "Once you have 'Points to Use', select a character name from the list. Their stats "
                               "will show to the right. Change them as you see fit. You can also Max thier stats.";
    QTest::newRow("Label8") << "Label8" << "Editing Weapons and Equipment";
    QTest::newRow("Label9") << "Label9"
                            << "Once you have 'Points to Use', select weapons or equipment from their list. The "
                               "quantity will show on the right. You can zero them out if you dont need them.";
    QTest::newRow("Label7") << "Label7" << "Wrap it all up";
    QTest::newRow("Label4") << "Label4"
                            << "Now save your game. This will overwrite your saved game, so make sure you have a "
                               "backup incase anything bad should happen. If you took points from the middle name, "
                               "in the game at the character screen, click on the name field to change the name. "
                               "(delete the spaces and change back to a name.) Then you can use them again!";
}

void TestWindows::helpTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);

    // Built directly with no platform, so only its stored content is checked, not how the editor
    // opens it.
    Help1 help;
    auto* label = help.findChild<QLabel*>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
}

void TestWindows::helpWindowAsStored()
{
    Help1 help;
    QCOMPARE(help.windowTitle(), QString("Pombrel! Help for Abomination"));
    // Nine labels, matching the nine rows of helpTexts.
    QCOMPARE(help.findChildren<QLabel*>().size(), 9);
    QCOMPARE(help.Command1->text(), QString("&Close"));
    // Command1 already holds the focus before the window is shown.
    QCOMPARE(help.focusWidget(), help.Command1);
}

void TestWindows::helpOpensOneWindowAndCloseHides_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cmdHelp1") << "cmdHelp1";
    QTest::newRow("Tab and Enter to cmdHelp1") << "Tab and Enter to cmdHelp1";
    QTest::newRow("mnuHelp1") << "mnuHelp1";
    QTest::newRow("Ctrl+H") << "Ctrl+H";
    // A text box would take Ctrl+H as a backspace.
    QTest::newRow("Ctrl+H in Text1") << "Ctrl+H in Text1";
}

void TestWindows::helpOpensOneWindowAndCloseHides()
{
    QFETCH(QString, how);

    EditorSession s(sampleGame(), "GAME.ASG");
    Edit1& e = *s.w;
    QVERIFY(!e.helpWindow());
    // With text in Text1, a backspace from Ctrl+H or a cut would change the snapshot. This makes a
    // key stolen by the text box show up as a failure.
    e.Text1->setText("keep");
    const QString message = e.Labelmsg->text();
    const QStringList before = snapshot(e);

    press(e, how);
    QPointer<Help1> help = e.helpWindow();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QVERIFY(help->isWindow());
    QVERIFY(!help->parentWidget());
    QCOMPARE(help->focusWidget(), help->Command1);

    // A second command reuses the window it already made instead of opening another.
    press(e, how);
    QCOMPARE(e.helpWindow(), help.data());
    QVERIFY(help->isVisible());
    QCOMPARE(topLevelCount<Help1>(), 1);

    // "&Close" hides it and keeps it, where the player left it.
    help->move(40, 30);
    const QPoint where = help->pos();
    QTest::mouseClick(help->Command1, Qt::LeftButton);
    // If Close had scheduled a deletion, running it now would null the QPointer. The checks below
    // then catch a window that was destroyed rather than hidden.
    destroyPending();
    QVERIFY(help);
    QVERIFY(!help->isVisible());
    QCOMPARE(e.helpWindow(), help.data());

    press(e, how);
    QCOMPARE(e.helpWindow(), help.data());
    QVERIFY(help->isVisible());
    // Shown again at the spot where it was left.
    QCOMPARE(help->pos(), where);

    // Help changes nothing in the editor, not even its message line, and neither asks nor ends.
    QCOMPARE(e.Labelmsg->text(), message);
    QCOMPARE(snapshot(e), before);
    QVERIFY(s.platform.boxes.isEmpty());
    QVERIFY(!s.platform.ended());
}

void TestWindows::helpComesBackWhereLeft_data()
{
    // Each row gives the places the window is moved to in turn, an optional new size (an invalid
    // QSize means no resize), and whether to close it by the title bar instead of Close.
    QTest::addColumn<QList<QPoint>>("moves");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("titleBarClose");
    QTest::newRow("moved once, &Close") << QList<QPoint>{{300, 200}} << QSize() << false;
    QTest::newRow("moved three times, &Close")
        << QList<QPoint>{{300, 200}, {120, 90}, {500, 40}} << QSize() << false;
    QTest::newRow("moved and sized, &Close") << QList<QPoint>{{210, 150}} << QSize(500, 420) << false;
    QTest::newRow("moved, title bar's close") << QList<QPoint>{{300, 200}} << QSize() << true;
}

// Each time the window is hidden and Help shows it again, its frame stands where
// the player left it: no drift by the frame from one round to the next.
void TestWindows::helpComesBackWhereLeft()
{
    QFETCH(QList<QPoint>, moves);
    QFETCH(QSize, size);
    QFETCH(bool, titleBarClose);

    EditorSession s(sampleGame(), "GAME.ASG");
    Edit1& e = *s.w;
    click(e.cmdHelp1);
    QPointer<Help1> help = e.helpWindow();
    QVERIFY(help && help->isVisible());
    QVERIFY2(help->frameGeometry().size() != help->size(), "the window has no frame");

    for (int round = 0; round < 3; ++round) {
        for (const QPoint& to : moves) {
            // Each round shifts every target by (7, 5) times the round number, so no two rounds
            // use the same spot. In round 2, for example, {300, 200} becomes {314, 210}.
            help->move(to + QPoint(round * 7, round * 5));
            // For a top-level window, move() places the frame's corner, so the frame must land
            // exactly on the target.
            QCOMPARE(help->frameGeometry().topLeft(), to + QPoint(round * 7, round * 5));
        }
        if (size.isValid())
            help->resize(size + QSize(round, round));
        // Remembers the outer rectangle just before hiding; the shown window is compared against
        // it.
        const QRect left = help->frameGeometry();
        if (titleBarClose)
            QVERIFY(help->close());
        else
            click(help->Command1);
        QVERIFY(!help->isVisible());

        click(e.cmdHelp1);
        QCOMPARE(e.helpWindow(), help.data());
        QVERIFY(help->isVisible());
        const QPoint off = help->frameGeometry().topLeft() - left.topLeft();
        // Allows 1 px of rounding. A frame offset added again on each show would grow round after
        // round and fail this.
        QVERIFY2(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1,
                 qPrintable(QStringLiteral("round %1: frame left at %2,%3, back at %4,%5")
                                .arg(round)
                                .arg(left.x())
                                .arg(left.y())
                                .arg(help->frameGeometry().x())
                                .arg(help->frameGeometry().y())));
        // The size the player gave the window survives hiding as well.
        QCOMPARE(help->frameGeometry().size(), left.size());
    }
}

// ---- Access keys -----------------------------------------------------------

void TestWindows::accessKeyAtFirstPress_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");
    // The target's prefix says which: a name starting with "mnu" is a menu, checked as the popup
    // that opens; anything else is a button, checked by its clicked signal.
    QTest::addColumn<QString>("target"); // the menu that opens, or the button that is pressed

    QTest::newRow("editor: Alt+F") << "Edit1" << int(Qt::Key_F) << "mnuFile";
    QTest::newRow("editor: Alt+T") << "Edit1" << int(Qt::Key_T) << "mnuTools";
    // cmdHelp1 shows the same letter; the menu comes first.
    QTest::newRow("editor: Alt+H") << "Edit1" << int(Qt::Key_H) << "mnuHelp";
    QTest::newRow("editor: Alt+S") << "Edit1" << int(Qt::Key_S) << "cmdSave1";
    QTest::newRow("editor: Alt+X") << "Edit1" << int(Qt::Key_X) << "cmdExit2";
    QTest::newRow("instructions: Alt+C") << "Help1" << int(Qt::Key_C) << "Command1";
}

// Each access key of a window has one target, which the first press reaches.
void TestWindows::accessKeyAtFirstPress()
{
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(QString, target);

    EditorSession s(sampleGame(), "GAME.ASG");
    Edit1& e = *s.w;
    // Save enabled but refused (points not 0), Exit answered Cancel: the window stays.
    e.cmdSteal_Click();
    // Selects character 0 so that the editing controls have a character to act on.
    e.lstChar->setListIndex(0);
    // Queues a single Cancel answer, which the existing comment above says Exit is answered with.
    s.platform.boxAnswers = {Platform::Answer::Cancel};
    QWidget* shown = &e;
    if (window == "Help1") {
        e.mnuHelp1_Click();
        shown = e.helpWindow();
    }
    // The Alt key only reaches the window that is active.
    QVERIFY(activate(*shown));
    QStringList pressed;
    // Records the name of every button that emits clicked. One press that reaches two buttons, or
    // reaches one twice, leaves more than one entry.
    for (QAbstractButton* b : shown->findChildren<QAbstractButton*>())
        connect(b, &QAbstractButton::clicked, this, [&pressed, b] { pressed << b->objectName(); });

    QTest::keyClick(shown, Qt::Key(key), Qt::AltModifier);

    // A menu's access key opens it as the active popup. A button's key leaves no popup.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (target.startsWith("mnu")) {
        QVERIFY2(menu, "no menu opened");
        QCOMPARE(menu->objectName(), target);
        // Closed so that the open popup does not catch the input of later tests.
        menu->close();
    } else {
        QVERIFY(!menu);
        // Waits until exactly the target has been pressed once, and nothing else.
        QTRY_COMPARE(pressed, QStringList{target});
    }
    // The Help button still shows its access key.
    QCOMPARE(e.cmdHelp1->text(), QString("&Help"));
}

// ---- About window ----------------------------------------------------------

void TestWindows::aboutWindowAsStored()
{
    // Before its load step, the window holds only its stored version text.
    frmAbout stored;
    QCOMPARE(stored.lblVersion->text(), QString("Version"));

    EditorSession s(sampleGame(), "GAME.ASG");
    ShowWatcher watcher;
    // Watching only around the trigger shows that the load step writes the version line before the
    // window first becomes visible.
    qApp->installEventFilter(&watcher);
    s.w->mnuAbout->trigger();
    qApp->removeEventFilter(&watcher);

    frmAbout* about = s.w->aboutWindow();
    QVERIFY(about);
    QVERIFY(about->isVisible());
    QVERIFY(!about->parentWidget());
    QCOMPARE(watcher.versionsAtShow, QStringList{"Version 1.0.0"});
    QCOMPARE(about->lblVersion->text(), QString("Version 1.0.0"));

    QCOMPARE(about->windowTitle(), QString("Pombrel! About Abomination"));
    QCOMPARE(about->size(), QSize(386, 237)); // 5790 x 3555 twips
    // Equal minimum and maximum sizes mean the player cannot resize the window.
    QCOMPARE(about->minimumSize(), about->maximumSize());
    QVERIFY(!(about->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(about->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(about->lblTitle->text(), QString("Pombrel! for Abomination"));
    QCOMPARE(about->lblDescription->text(),
             QString("This Pombrel! was made for the game Abomination by Eidos Software. With it you can edit your "
                     "characters and your equipment, including weapons. This program is not supported by or is "
                     "affiliated with Eidos Software. You assume all risk when you use this software. There are no "
                     "guarentees that it will work with your game. It works for me and thats all that matters..."));
    QCOMPARE(about->lblDisclaimer->text(),
             QString("Warning: ... If you give yourself too much equipment or weapons, you run the risk of crashing "
                     "your game. Remember you can only have a short supply of stuff in your three caches. Use at "
                     "your own risk!"));
    QCOMPARE(about->cmdOK->text(), QString("OK"));
    QVERIFY(about->cmdOK->isDefault());
}

void TestWindows::aboutSeparator_data()
{
    QTest::addColumn<int>("row");
    // For rows with a line, firstColumn is the first pixel column of that line.
    QTest::addColumn<int>("firstColumn"); // -1: no line on this row
    QTest::addColumn<QColor>("colour");

    // Line1 index 1, grey, one pixel; index 0, white, two pixels under it.
    QTest::newRow("above the lines") << 162 << -1 << QColor();
    QTest::newRow("grey line") << 163 << 6 << QColor("#808080");
    QTest::newRow("white line, upper row") << 164 << 7 << QColor("#FFFFFF");
    QTest::newRow("white line, lower row") << 165 << 7 << QColor("#FFFFFF");
    QTest::newRow("below the lines") << 166 << -1 << QColor();
}

// The etched separator between the description and the warning, pixel by pixel.
void TestWindows::aboutSeparator()
{
    QFETCH(int, row);
    QFETCH(int, firstColumn);
    QFETCH(QColor, colour);

    frmAbout about;
    // grab() renders the window into a pixmap without showing it.
    const QImage image = about.grab().toImage();
    const auto lineColour = [&](int x) {
        const QColor c = image.pixelColor(x, row);
        // Any pixel that is neither of the two line colours counts as background, so the test does
        // not depend on the window's own background colour.
        return c == QColor("#808080") || c == QColor("#FFFFFF") ? c.name() : QString("background");
    };
    // Both lines end at 5654 twips, pixel 377, which they leave out.
    for (int x = 0; x < about.width(); ++x) {
        // A pixel is on the line for columns from firstColumn up to 376. For example, on row 163
        // columns 6 to 376 must be grey and every other column background.
        const bool onLine = firstColumn >= 0 && x >= firstColumn && x < 377;
        const QString expected = onLine ? colour.name() : QString("background");
        QVERIFY2(lineColour(x) == expected, qPrintable(QStringLiteral("pixel %1 is %2").arg(x).arg(lineColour(x))));
    }
}

void TestWindows::aboutTwiceGivesOneWindowLoadedOnce()
{
    EditorSession s(sampleGame(), "GAME.ASG");
    Edit1& e = *s.w;
    const QString message = e.Labelmsg->text();
    const QStringList before = snapshot(e);

    press(e, "mnuAbout");
    QPointer<frmAbout> about = e.aboutWindow();
    QVERIFY(about);
    // A second load step would write the version line again.
    about->lblVersion->setText("not loaded again");

    // A text box would take Ctrl+A as select-all. The key must reach the About command even with
    // Text1 focused.
    press(e, "Ctrl+A in Text1");
    // A window that the second command had destroyed and recreated would be gone after this, which
    // would null the QPointer.
    destroyPending();
    QVERIFY(about);
    QCOMPARE(e.aboutWindow(), about.data());
    QVERIFY(about->isVisible());
    QCOMPARE(about->lblVersion->text(), QString("not loaded again"));
    // Only one about window exists at the top level.
    QCOMPARE(topLevelCount<frmAbout>(), 1);

    QCOMPARE(e.Labelmsg->text(), message);
    QCOMPARE(snapshot(e), before);
}

void TestWindows::aboutClosesAndReloads_data()
{
    // Six ways to dismiss the about window: clicking OK, Return or Escape on OK or on the window,
    // and the title bar's close.
    QTest::addColumn<QString>("how");
    QTest::newRow("OK clicked") << "click";
    QTest::newRow("Enter on OK") << "Enter on OK";
    QTest::newRow("Esc on OK") << "Esc on OK";
    QTest::newRow("Enter on window") << "Enter on window";
    QTest::newRow("Esc on window") << "Esc on window";
    QTest::newRow("title bar") << "title bar";
}

void TestWindows::aboutClosesAndReloads()
{
    QFETCH(QString, how);

    EditorSession s(sampleGame(), "GAME.ASG");
    Edit1& e = *s.w;
    const QStringList before = snapshot(e);
    e.mnuAbout_Click();
    QPointer<frmAbout> about = e.aboutWindow();
    QVERIFY(about);

    if (how == "click")
        QTest::mouseClick(about->cmdOK, Qt::LeftButton);
    else if (how == "Enter on OK")
        QTest::keyClick(about->cmdOK, Qt::Key_Return);
    else if (how == "Esc on OK")
        QTest::keyClick(about->cmdOK, Qt::Key_Escape);
    else if (how == "Enter on window")
        QTest::keyClick(about.data(), Qt::Key_Return);
    else if (how == "Esc on window")
        QTest::keyClick(about.data(), Qt::Key_Escape);
    else if (how == "title bar")
        QVERIFY(about->close());
    // Dismissing first only hides the window. It is expected to be destroyed once the pending
    // deferred deletions run.
    QVERIFY(about);
    QVERIFY2(!about->isVisible(), "the about window is still open");
    destroyPending();

    QVERIFY2(!about, "the about window was not destroyed");
    QVERIFY(!e.aboutWindow());

    // A new window runs its load step afresh, so the version line is written again before it
    // shows.
    ShowWatcher watcher;
    qApp->installEventFilter(&watcher);
    e.mnuAbout_Click();
    qApp->removeEventFilter(&watcher);
    frmAbout* again = e.aboutWindow();
    QVERIFY(again);
    QVERIFY(again->isVisible());
    QCOMPARE(again->lblVersion->text(), QString("Version 1.0.0"));
    QCOMPARE(watcher.versionsAtShow, QStringList{"Version 1.0.0"});

    // Opening and closing About leaves the editor unchanged and the program running.
    QCOMPARE(snapshot(e), before);
    QVERIFY(!s.platform.ended());
}

// ---- Exit ------------------------------------------------------------------

void TestWindows::exitCommand_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("answerOk");
    QTest::addColumn<bool>("edited");

    // Each of the five routes to Exit is tried with OK and with Cancel after an edit. The two
    // extra rows cover a game left unchanged.
    for (const char* how : {"cmdExit2", "mnuExit", "Ctrl+X", "Ctrl+X in Text1", "title bar"}) {
        QTest::addRow("%s, OK", how) << QString(how) << true << true;
        QTest::addRow("%s, Cancel", how) << QString(how) << false << true;
    }
    QTest::newRow("cmdExit2, nothing changed, OK") << "cmdExit2" << true << false;
    QTest::newRow("title bar, nothing changed, Cancel") << "title bar" << false << false;
}

void TestWindows::exitCommand()
{
    QFETCH(QString, how);
    QFETCH(bool, answerOk);
    QFETCH(bool, edited);

    EditorSession s(sampleGame(), "GAME.ASG");
    Edit1& e = *s.w;
    if (edited) {
        // Points gained and partly spent, a stat raised: nothing of it saved.
        e.cmdSteal_Click();
        e.lstChar->setListIndex(0);
        e.cmdReaPlus_Click();
        QVERIFY(e.PointsToUse > 0);
        // The edit changes the game data held in memory away from the bytes that were loaded.
        QVERIFY(e.GameData.bytes() != s.loaded);
    }
    // Text that a text box's own Ctrl+X would cut.
    e.Text1->setText("keep");
    // Text selected in Text1 is what a text box's own Ctrl+X would cut, and the snapshot would
    // catch it.
    e.Text1->selectAll();
    const QStringList before = snapshot(e);
    const std::vector<std::uint8_t> bytesBefore = e.GameData.bytes();
    // Clears any boxes raised by the edits so that only Exit's question is counted.
    s.platform.boxes.clear();

    // The title bar route reports whether close() was accepted. Every other route reports whether
    // the program is still running.
    const auto exitOnce = [&] {
        if (how == "title bar")
            return e.close();
        press(e, how);
        return !s.platform.ended();
    };

    // One queued answer for the one question Exit asks.
    s.platform.boxAnswers = {answerOk ? Platform::Answer::Ok : Platform::Answer::Cancel};
    const bool result = exitOnce();

    QCOMPARE(s.platform.boxes.size(), 1);
    QCOMPARE(s.platform.boxes[0].text, QString("Exit program! Are you sure?"));
    QCOMPARE(s.platform.boxes[0].title, QString("Goodbye!"));
    QVERIFY(s.platform.boxes[0].buttons == Platform::Buttons::OkCancel);

    if (answerOk) {
        QVERIFY(s.platform.ended());
        if (how == "title bar")
            QVERIFY(result);
        // Nothing saved: the game as it was, and no backup beside it.
        QVERIFY(readBytes(s.path) == s.loaded);
        QCOMPARE(QDir(s.dir.path()).entryList(QDir::Files), QStringList{"GAME.ASG"});
        return;
    }

    QVERIFY(!s.platform.ended());
    if (how == "title bar")
        QVERIFY(!result);
    // Cancel leaves a message and restores nothing, since nothing was changed. The screen and the
    // bytes in memory stay as they were.
    QCOMPARE(e.Labelmsg->text(), QString("Cancelling Exit program."));
    QCOMPARE(snapshot(e), before);
    QVERIFY(e.GameData.bytes() == bytesBefore);

    // A second Exit asks again.
    s.platform.boxAnswers = {Platform::Answer::Cancel};
    exitOnce();
    QCOMPARE(s.platform.boxes.size(), 2);
    QCOMPARE(s.platform.boxes[1].text, QString("Exit program! Are you sure?"));
    QVERIFY(!s.platform.ended());
    QCOMPARE(snapshot(e), before);
    QVERIFY(readBytes(s.path) == s.loaded);
}

// ---- Message boxes ---------------------------------------------------------

namespace {

// A desktop style that, like Qt's own on many desktops, puts a check mark and a
// cross on the OK and Cancel of dialogs.
class IconButtonsStyle : public QProxyStyle {
public:
    // Wraps the Fusion style and changes a single hint.
    IconButtonsStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Asks for icons on the standard buttons of dialogs. The test then checks that the
        // program's message boxes still show none.
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void TestWindows::messageBoxesHavePlainButtons_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("withCancel");
    QTest::addColumn<QString>("answeredBy"); // a button's caption, or "Esc"
    QTest::addColumn<bool>("answerOk");

    const QString exitQuestion = "Exit program! Are you sure?";
    QTest::newRow("exit question, OK") << exitQuestion << "Goodbye!" << true << "OK" << true;
    QTest::newRow("exit question, Cancel") << exitQuestion << "Goodbye!" << true << "Cancel" << false;
    QTest::newRow("exit question, Esc") << exitQuestion << "Goodbye!" << true << "Esc" << false;
    QTest::newRow("saved") << "Game Saved! Backup created with .BAK extension, Exiting program." << "Goodbye!" << false
                           << "OK" << true;
    QTest::newRow("load cancelled") << "No File Selected, Load Operation Cancelled" << "Zelquist" << false << "OK"
                                    << true;
}

// The real platform's boxes: plain captions, no icon on the box or its buttons.
void TestWindows::messageBoxesHavePlainButtons()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(bool, withCancel);
    QFETCH(QString, answeredBy);
    QFETCH(bool, answerOk);

    // QApplication takes ownership of the style. The guard puts Fusion back when the slot returns,
    // including when a QCOMPARE fails early.
    QApplication::setStyle(new IconButtonsStyle);
    const auto restoreStyle = qScopeGuard([] { QApplication::setStyle("Fusion"); });

    QStringList captions;
    QStringList withIcons;
    QString shownTitle;
    QString shownText;
    bool boxIcon = true;
    // messageBox blocks in the box's own event loop. This timer fires inside that loop every 10 ms
    // until a visible modal message box is found.
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped at once so the box is read and answered only once.
        answer.stop();
        shownTitle = box->windowTitle();
        shownText = box->text();
        // A standard icon or a custom pixmap counts as an icon on the box.
        boxIcon = box->icon() != QMessageBox::NoIcon || !box->iconPixmap().isNull();
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            captions << b->text();
            if (!b->icon().isNull())
                withIcons << b->text();
            if (b->text() == answeredBy)
                chosen = b;
        }
        // "Esc" presses Escape. A caption is clicked when a button shows it. If no button matches,
        // done(-1) closes the box so the test cannot hang, and the caption check below then fails.
        if (answeredBy == "Esc")
            QTest::keyClick(box, Qt::Key_Escape);
        else if (chosen)
            chosen->click();
        else
            box->done(-1);
    });
    answer.start();

    QtPlatform platform;
    // The real platform is used here rather than the scripted one, so the box is an actual
    // QMessageBox.
    const Platform::Answer result =
        platform.messageBox(text, title, withCancel ? Platform::Buttons::OkCancel : Platform::Buttons::Ok);

    QCOMPARE(shownTitle, title);
    QCOMPARE(shownText, text);
    QVERIFY(!boxIcon);
    QStringList expected{"OK"};
    if (withCancel)
        expected << "Cancel";
    // Both lists are sorted because the order of the buttons depends on the style.
    captions.sort();
    expected.sort();
    QCOMPARE(captions, expected);
    QCOMPARE(withIcons, QStringList());
    // The result is Ok exactly when the row expects OK. Cancel and Escape both give something
    // else.
    QCOMPARE(result == Platform::Answer::Ok, answerOk);
}

// Creates the QApplication and runs every private slot of TestWindows in order.
QTEST_MAIN(TestWindows)
#include "test_windows.moc"
