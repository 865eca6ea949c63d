/*
 * The main window of a save-game editor: the constructor builds the menus, then the controls,
 * wires every button, list and menu entry to its handler and sets the tab order. Form_Load keeps
 * showing the open dialog until a game loads or the player cancels, then fills the character,
 * weapon and equipment lists from GameData. The handlers share GameData, the loaded bytes, the
 * roster, PointsToUse, PointsNeeded, WeapPos and EquipPos. Stat and count changes go through
 * statStep and countStep to rule functions that act on GameData and the points. A save is allowed
 * only with no points left to use, and the program ends after it succeeds.
 */
#include "Edit1.h"

#include "document/Load.h"
#include "document/Save.h"
#include "editor/ItemTables.h"
#include "platform/Centring.h"
#include "platform/Controls.h"
#include "platform/Fonts.h"
#include "platform/Twips.h"
#include "windows/Help1.h"
#include "windows/frmAbout.h"

#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

namespace {

// Light yellow is the caption text colour. Peach fills the lists and the points box. Orange fills
// the backdrop, the message and file lines, the hint box and the text box.
const QColor kLightYellow("#FFFFC0");
const QColor kPeach("#FFE0C0");
const QColor kOrange("#FFC080");

// The client area, in twips.
constexpr int kClientWidth = 6570;
// resize adds the menu bar's height to this, so the menu bar takes none of the area below it.
constexpr int kClientHeight = 6630;

// Every bold label and list uses one of these two sizes.
QFont bold825() { return fonts::font("MS Sans Serif", 8.25, true); }
QFont bold975() { return fonts::font("MS Sans Serif", 9.75, true); }

// A caption is coloured bold text with no background. A boxed label is black text on a coloured
// background in the default font, with the third field set where a caption leaves it off.
LabelLook caption(const QColor& colour) { return {colour, {}, false, Qt::AlignLeft, bold825()}; }
LabelLook boxed(const QColor& background, Qt::Alignment align = Qt::AlignLeft)
{
    return {Qt::black, background, true, align, std::nullopt};
}

// Qt gives ownership of the list to `parent`. Its Base colour, the area behind its rows, is peach.
ClickList* makeList(QWidget* parent, const char* name, const QRect& rect, const QFont& font)
{
    auto* list = new ClickList(parent);
    list->setObjectName(name);
    list->setGeometry(rect);
    list->setFont(font);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, kPeach);
    list->setPalette(palette);
    return list;
}

} // namespace

// buildMenus must run before buildControls: the event filters installed there compare keys with
// the menu actions, and connectHandlers needs both the actions and the controls to exist.
Edit1::Edit1(Platform& platform, FileOps* fileOps)
    : platform_(platform),
      fileOps_(fileOps),
      cdbFiles1(platform, this),
      help_(platform, [] { return new Help1; }),
      about_(platform, [] { return new frmAbout; })
{
    setObjectName("Edit1");
    setWindowTitle("Pombrel! for Abomination");
    setWindowIcon(programIcon());

    // The backdrop draws the picture on an orange fill and is the parent of every control below.
    auto* area = new Backdrop(":/assets/editor_background.png", kOrange, this);
    area->setObjectName("clientArea");
    setCentralWidget(area);
    buildMenus();
    buildControls(area);
    connectHandlers();
    setTabOrder();
    resize(twips(kClientWidth), twips(kClientHeight) + menuBar()->sizeHint().height());
}

Edit1::~Edit1() = default;

// Qt stacks siblings in the order they are made, so this order decides what lies above what.
void Edit1::buildControls(QWidget* a)
{
    // Pictures, labels and shapes first: widgets made later lie above them.
    Image1 = new QLabel(a);
    Image1->setObjectName("Image1");
    Image1->setPixmap(QPixmap(":/assets/wood_strip.png"));
    Image1->setGeometry(twipsRect(2880, 120, 3525, 735));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Label2 = makeLabel(a, "Label2", twipsRect(2880, 240, 3615, 255), "Drumlevan!",
                       {QColor("#FFFF00"), {}, false, Qt::AlignHCenter, bold825()});
    Label4 = makeLabel(a, "Label4", twipsRect(3000, 480, 3255, 255), "Unofficial Abomination Save Game Editor",
                       {QColor("#C0FFFF"), {}, false, Qt::AlignHCenter, std::nullopt});

    Label5 = makeLabel(a, "Label5", twipsRect(360, 240, 1335, 255), "Points to Use:", caption(kLightYellow));
    // A large right-aligned box for the points. showPoints rewrites it after every change to
    // PointsToUse.
    lblPoints = makeLabel(a, "lblPoints", twipsRect(120, 480, 1575, 615), "0",
                          {Qt::black, kPeach, true, Qt::AlignRight, fonts::font("MS Sans Serif", 24, true)});
    Label3 = makeLabel(a, "Label3", twipsRect(1920, 120, 855, 255), "Increment", caption(kLightYellow));

    Labelmsg = makeLabel(a, "Labelmsg", twipsRect(120, 1440, 6255, 255), "Messages...", boxed(kOrange));

    Label1 = makeLabel(a, "Label1", twipsRect(120, 1800, 1695, 255), "Character Name:", caption(kLightYellow));
    lblPntNeedTitle = makeLabel(a, "lblPntNeedTitle", twipsRect(4320, 2760, 1215, 255), "Points Needed:",
                                boxed(QColor("#E0E0E0")));
    lblPntsNeeded = makeLabel(a, "lblPntsNeeded", twipsRect(5520, 2760, 495, 255), "0",
                              boxed(QColor("#FFFFFF"), Qt::AlignRight));

    // Each stat has a title 855 wide and a value box 495 wide, right aligned, in one of two rows
    // and two columns.
    const auto statTitle = [&](const char* name, int left, int top, const char* text, const char* colour) {
        return makeLabel(a, name, twipsRect(left, top, 855, 255), text, boxed(QColor(colour)));
    };
    const auto statValue = [&](const char* name, int left, int top, const char* colour) {
        return makeLabel(a, name, twipsRect(left, top, 495, 255), "0", boxed(QColor(colour), Qt::AlignRight));
    };
    lblReactionTitle = statTitle("lblReactionTitle", 2760, 2040, "Reactions:", "#80FF80");
    lblReaction = statValue("lblReaction", 3600, 2040, "#C0FFC0");
    lblAccuracyTitle = statTitle("lblAccuracyTitle", 2760, 2400, "Accuracy:", "#00FFFF");
    lblAccuracy = statValue("lblAccuracy", 3600, 2400, "#C0FFFF");
    lblStealthTitle = statTitle("lblStealthTitle", 4680, 2040, "Stealth:", "#FF8080");
    lblStealth = statValue("lblStealth", 5520, 2040, "#FFC0C0");
    lblSpecialTitle = statTitle("lblSpecialTitle", 4680, 2400, "Special:", "#FFFF00");
    lblSpecial = statValue("lblSpecial", 5520, 2400, "#FFFFC0");

    Label7 = makeLabel(a, "Label7", twipsRect(120, 2880, 1215, 255), "Weapons:", caption(kLightYellow));
    lblWeaponTitle = makeLabel(a, "lblWeaponTitle", twipsRect(2760, 3240, 855, 255), "Quantity:",
                               boxed(QColor("#FF80FF")));
    lblWeapon = makeLabel(a, "lblWeapon", twipsRect(3600, 3240, 495, 255), "0", boxed(QColor("#FFC0FF"), Qt::AlignRight));

    // These lines stay blank until a weapon row is clicked, and lstWeapon_Click fills only the
    // ones its detail row has text for.
    const LabelLook detail{QColor("#FFFFFF"), {}, false, Qt::AlignLeft, std::nullopt};
    LabelLook detailBold = detail;
    detailBold.font = bold825();
    lblWpnType = makeLabel(a, "lblWpnType", twipsRect(4800, 3240, 1695, 255), "", detailBold);
    lblRateFire = makeLabel(a, "lblRateFire", twipsRect(4800, 3480, 1695, 255), "", detail);
    lblClip = makeLabel(a, "lblClip", twipsRect(4800, 3720, 1695, 255), "", detail);
    lblRange = makeLabel(a, "lblRange", twipsRect(4800, 3960, 1695, 255), "", detail);
    lblDamage = makeLabel(a, "lblDamage", twipsRect(4800, 4200, 1695, 255), "", detail);
    lblSize = makeLabel(a, "lblSize", twipsRect(4800, 4440, 1695, 255), "", detail);
    lblNotes = makeLabel(a, "lblNotes", twipsRect(4800, 4680, 1695, 255), "", detail);

    Label8 = makeLabel(a, "Label8", twipsRect(120, 4320, 1815, 255), "Equipment:", caption(kLightYellow));
    lblEquipTitle = makeLabel(a, "lblEquipTitle", twipsRect(2760, 4560, 855, 255), "Quantity:", boxed(QColor("#8080FF")));
    lblEquipment = makeLabel(a, "lblEquipment", twipsRect(3600, 4560, 495, 255), "0",
                             boxed(QColor("#C0C0FF"), Qt::AlignRight));

    // Form_Load replaces this text with the game's path, and a successful save replaces it with
    // the backup's.
    lblFilename = makeLabel(a, "lblFilename", twipsRect(120, 5640, 6375, 255), "*No Game file Loaded.", boxed(kOrange));
    Label6 = makeLabel(a, "Label6", twipsRect(120, 6000, 3495, 495), "Please wait while your save game is loading...",
                       {QColor("#400000"), kOrange, true, Qt::AlignLeft, std::nullopt});
    // Each shape encloses a button made later: Shape2 encloses cmdSave1 and Shape3 encloses
    // cmdExit2, with a 120 inset on the left and top.
    new RectShape("Shape2", twipsRect(3840, 6000, 1335, 615), QColor("#C0FFFF"), QColor("#0000FF"), a);
    new RectShape("Shape3", twipsRect(5280, 6000, 1215, 615), QColor("#FFFF80"), QColor("#FF0000"), a);

    // Lists, buttons and the text box lie above all of those.
    lstIncrement = makeList(a, "lstIncrement", twipsRect(1920, 360, 855, 1020), bold975());
    // currentIncrement passes the selected row's index, not this text, to IncrementSteps.
    // Form_Load selects row 0.
    lstIncrement->addItems({"1", "2", "5", "10", "25", "50"});
    cmdSteal = makeButton(a, "cmdSteal", twipsRect(3120, 960, 1335, 375), "Steal Name Pts");
    cmdHelp1 = makeButton(a, "cmdHelp1", twipsRect(5640, 960, 735, 375), "&Help");
    // The Help menu has the same access key, and a menu's comes first: the button
    // keeps its underlined H but leaves Alt+H to the menu.
    cmdHelp1->setShortcut(QKeySequence());

    lstChar = makeList(a, "lstChar", twipsRect(120, 2040, 2535, 645), fonts::font("MS Sans Serif", 8.25));
    // This placeholder only shows until Form_Load clears the list and fills it from the roster.
    lstChar->addItem("lstChar");
    // It is made with the last argument false, like every button that a selection later enables.
    // lstChar_Click enables this one.
    cmdMax = makeButton(a, "cmdMax", twipsRect(6000, 2760, 495, 255), "Max", std::nullopt, false);

    // The plus and minus buttons are squares of 255 in the larger bold font.
    const auto step = [&](const char* name, int left, int top, const char* text) {
        return makeButton(a, name, twipsRect(left, top, 255, 255), text, bold975(), false);
    };
    cmdReaPlus = step("cmdReaPlus", 4080, 2040, "+");
    cmdReaMinus = step("cmdReaMinus", 4320, 2040, "-");
    cmdAccPlus = step("cmdAccPlus", 4080, 2400, "+");
    cmdAccMinus = step("cmdAccMinus", 4320, 2400, "-");
    cmdStePlus = step("cmdStePlus", 6000, 2040, "+");
    cmdSteMinus = step("cmdSteMinus", 6240, 2040, "-");
    cmdSpePlus = step("cmdSpePlus", 6000, 2400, "+");
    cmdSpeMinus = step("cmdSpeMinus", 6240, 2400, "-");

    lstWeapon = makeList(a, "lstWeapon", twipsRect(120, 3120, 2535, 1035), fonts::font("MS Sans Serif", 8.25));
    cmdWeapPlus = step("cmdWeapPlus", 4080, 3240, "+");
    cmdWeapMinus = step("cmdWeapMinus", 4320, 3240, "-");
    cmdWeapZero = makeButton(a, "cmdWeapZero", twipsRect(4080, 3480, 495, 255), "Zero", std::nullopt, false);

    lstEquip = makeList(a, "lstEquip", twipsRect(120, 4560, 2535, 1035), fonts::font("MS Sans Serif", 8.25));
    cmdEquipPlus = step("cmdEquipPlus", 4080, 4560, "+");
    cmdEquipMinus = step("cmdEquipMinus", 4320, 4560, "-");
    cmdEquipZero = makeButton(a, "cmdEquipZero", twipsRect(4080, 4800, 495, 255), "Zero", std::nullopt, false);

    cmdRefresh = makeButton(a, "cmdRefresh", twipsRect(5160, 5040, 1215, 495), "Refresh");
    Text1 = new QLineEdit(a);
    Text1->setObjectName("Text1");
    Text1->setGeometry(twipsRect(5640, 5640, 855, 285));
    Text1->setFont(fonts::font("MS Sans Serif", 8.25));
    QPalette textPalette = Text1->palette();
    textPalette.setColor(QPalette::Base, kOrange);
    Text1->setPalette(textPalette);
    cmdSave1 = makeButton(a, "cmdSave1", twipsRect(3960, 6120, 1095, 375), "&Save Game", std::nullopt, false);
    cmdExit2 = makeButton(a, "cmdExit2", twipsRect(5400, 6120, 975, 375), "E&xit");

    // Menu shortcuts must win over the text box's and lists' own key bindings.
    for (QWidget* w : {static_cast<QWidget*>(Text1), static_cast<QWidget*>(lstIncrement),
                       static_cast<QWidget*>(lstChar), static_cast<QWidget*>(lstWeapon), static_cast<QWidget*>(lstEquip)})
        w->installEventFilter(this);
    // A label has no click signal, so eventFilter turns a left-button release on it into
    // lblPoints_Click.
    lblPoints->installEventFilter(this);
}

// WindowShortcut lets each entry's keys fire whatever control in the window has focus. eventFilter
// keeps the text box and lists from taking those keys first.
void Edit1::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setFont(fonts::font("MS Sans Serif", 8.25));
    const auto entry = [this](QMenu* menu, const char* name, const char* text, const char* keys) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        action->setShortcut(QKeySequence(keys));
        action->setShortcutContext(Qt::WindowShortcut);
        return action;
    };
    QMenu* mnuFile = bar->addMenu("&File");
    mnuFile->setObjectName("mnuFile");
    mnuSave = entry(mnuFile, "mnuSave", "&Save Game", "Ctrl+S");
    // Ctrl+X is also the text box's Cut. eventFilter gives it to this entry instead.
    mnuExit = entry(mnuFile, "mnuExit", "E&xit", "Ctrl+X");
    QMenu* mnuTools = bar->addMenu("&Tools");
    mnuTools->setObjectName("mnuTools");
    mnuSteal = entry(mnuTools, "mnuSteal", "Steal Name &Pts", "Ctrl+P");
    mnuRefresh = entry(mnuTools, "mnuRefresh", "&Refresh", "Ctrl+R");
    QMenu* mnuHelp = bar->addMenu("&Help");
    mnuHelp->setObjectName("mnuHelp");
    mnuAbout = entry(mnuHelp, "mnuAbout", "&About", "Ctrl+A");
    mnuHelp1 = entry(mnuHelp, "mnuHelp1", "Help", "Ctrl+H");
}

// Each wrapper calls a handler through a member pointer. Because `this` is the context, Qt drops
// the connection when the window is destroyed.
void Edit1::connectHandlers()
{
    const auto onClick = [this](QPushButton* button, void (Edit1::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    const auto onMenu = [this](QAction* action, void (Edit1::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    const auto onList = [this](ClickList* list, void (Edit1::*handler)()) {
        connect(list, &ClickList::clicked, this, [this, handler] { (this->*handler)(); });
    };
    onClick(cmdSave1, &Edit1::cmdSave1_Click);
    onMenu(mnuSave, &Edit1::mnuSave_Click);
    onClick(cmdRefresh, &Edit1::cmdRefresh_Click);
    onMenu(mnuRefresh, &Edit1::mnuRefresh_Click);
    onList(lstChar, &Edit1::lstChar_Click);
    onClick(cmdMax, &Edit1::cmdMax_Click);
    onClick(cmdReaPlus, &Edit1::cmdReaPlus_Click);
    onClick(cmdReaMinus, &Edit1::cmdReaMinus_Click);
    onClick(cmdAccPlus, &Edit1::cmdAccPlus_Click);
    onClick(cmdAccMinus, &Edit1::cmdAccMinus_Click);
    onClick(cmdStePlus, &Edit1::cmdStePlus_Click);
    onClick(cmdSteMinus, &Edit1::cmdSteMinus_Click);
    onClick(cmdSpePlus, &Edit1::cmdSpePlus_Click);
    onClick(cmdSpeMinus, &Edit1::cmdSpeMinus_Click);
    onList(lstIncrement, &Edit1::lstIncrement_Click);
    onClick(cmdSteal, &Edit1::cmdSteal_Click);
    onMenu(mnuSteal, &Edit1::mnuSteal_Click);
    onList(lstWeapon, &Edit1::lstWeapon_Click);
    onClick(cmdWeapPlus, &Edit1::cmdWeapPlus_Click);
    onClick(cmdWeapMinus, &Edit1::cmdWeapMinus_Click);
    onClick(cmdWeapZero, &Edit1::cmdWeapZero_Click);
    onList(lstEquip, &Edit1::lstEquip_Click);
    onClick(cmdEquipPlus, &Edit1::cmdEquipPlus_Click);
    onClick(cmdEquipMinus, &Edit1::cmdEquipMinus_Click);
    onClick(cmdEquipZero, &Edit1::cmdEquipZero_Click);
    onClick(cmdExit2, &Edit1::cmdExit2_Click);
    onMenu(mnuExit, &Edit1::mnuExit_Click);
    onClick(cmdHelp1, &Edit1::cmdHelp1_Click);
    onMenu(mnuHelp1, &Edit1::mnuHelp1_Click);
    onMenu(mnuAbout, &Edit1::mnuAbout_Click);
}

// Tab moves through the widgets in the list's order: each adjacent pair is linked, so 25 widgets
// take 24 calls. The first link is cmdExit2 to cmdSave1.
void Edit1::setTabOrder()
{
    const QList<QWidget*> order = {cmdExit2, cmdSave1, cmdHelp1, Text1, lstChar, cmdSteal, lstWeapon,
                                   cmdReaPlus, cmdReaMinus, cmdStePlus, cmdSteMinus, cmdAccPlus, cmdAccMinus,
                                   cmdSpePlus, cmdSpeMinus, lstIncrement, cmdWeapPlus, cmdWeapMinus, lstEquip,
                                   cmdRefresh, cmdEquipPlus, cmdEquipMinus, cmdWeapZero, cmdEquipZero, cmdMax};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

// Only ShortcutOverride events that match a menu entry's keys are swallowed, and so are
// left-button releases on lblPoints. Everything else goes on to QMainWindow.
bool Edit1::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true with the event ignored means the watched widget never claims the key. For
    // example, Ctrl+R in a list reaches mnuRefresh. Keys that match no entry fall through
    // unchanged.
    if (event->type() == QEvent::ShortcutOverride) {
        // Leaving the event unaccepted lets the menu's shortcut fire instead of,
        // say, the text box's Cut on Ctrl+X.
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const QAction* entry : {mnuSave, mnuExit, mnuSteal, mnuRefresh, mnuAbout, mnuHelp1}) {
            if (entry->shortcut() == pressed) {
                event->ignore();
                return true;
            }
        }
    }
    // The release must land inside the label, so pressing on it and dragging off does nothing, as
    // with a button.
    if (watched == lblPoints && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
        && lblPoints->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        lblPoints_Click();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

Help1* Edit1::helpWindow() const { return help_.loaded(); }
frmAbout* Edit1::aboutWindow() const { return about_.loaded(); }

// ---- Loading ---------------------------------------------------------------

void Edit1::Form_Load()
{
    // It runs as the window first appears. Until it returns, nothing is loaded and the handlers
    // have no data to use.
    centreOnScreen(this);

    Label6->setText("Find your Abomination directory and choose a saved game.");
    lblFilename->setText("* Please Wait. Loading...");
    Labelmsg->setText("Please wait. Loading Abomination Saved Game. This may take a minute.");
    for (QLabel* l : {lblWpnType, lblRateFire, lblClip, lblRange, lblDamage, lblSize, lblNotes})
        l->setText("");

    // The window, its wait texts and the wait cursor are painted before the dialog, which blocks
    // this call.
    show();
    setCursor(Qt::WaitCursor);
    repaint();

    LoadResult loaded;
    QString path;
    // The loop repeats until loadGame reports no error. An empty name means the dialog was
    // cancelled: the program ends and nothing is taken into the editor.
    for (;;) {
        cdbFiles1.setFilter("Abomination Saved Games (*.ASG)|*.ASG");
        cdbFiles1.setFilterIndex(1);
        cdbFiles1.showOpen();
        path = cdbFiles1.fileName();
        if (path.isEmpty()) {
            platform_.messageBox("No File Selected, Load Operation Cancelled", "Zelquist", Platform::Buttons::Ok);
            platform_.endProgram();
            return;
        }
        // encodeName turns the chosen name into the file system's bytes. cmdSave1_Click encodes it
        // the same way to reach the same file.
        loaded = loadGame(QFile::encodeName(path).toStdString());
        if (loaded.error == LoadError::None)
            break;
        // A file that cannot be edited is refused before any of it is used.
        platform_.messageBox(QString::fromStdString(describeLoadError(loaded, path.toStdString())), "Zelquist",
                             Platform::Buttons::Ok);
    }

    // The dialog may have changed the cursor, so the wait cursor is set again while the lists are
    // filled.
    setCursor(Qt::WaitCursor);
    GameFile = path;
    GameData = std::move(loaded.game);
    // These are the bytes as loaded. saveGame refuses unless the file still holds exactly these
    // bytes, and it writes them under the backup's name.
    loaded_ = std::move(loaded.loaded);
    repaint();

    // A new game starts with no points to spend, which is also what saving requires.
    PointsToUse = 0;

    lstChar->clear();
    Label6->setText("Now edit your saved game.");
    lblFilename->setText(GameFile);

    // Roster rows line up with the list's rows, so selectedSlot turns a row index into a character
    // slot. Names are read as Latin-1 bytes.
    roster_ = buildRoster(GameData);
    for (const RosterRow& row : roster_)
        lstChar->addItem(QString::fromLatin1(row.name.data(), static_cast<qsizetype>(row.name.size())));

    lstIncrement->setListIndex(0);
    RefreshLists();
    Labelmsg->setText("Game loaded. Now make your changes.");

    setCursor(Qt::ArrowCursor);
    cmdExit2->setFocus();
}

// ---- Lists ----------------------------------------------------------------

namespace {

// Each row shows its prefix, a space and the count held at its position in the game. Because rows
// follow the table's order, a list index is also an index into the table.
template <std::size_t N>
void fillList(ClickList* list, const std::array<ItemRow, N>& table, const GameData& game)
{
    for (const ItemRow& row : table)
        list->addItem(QString::fromLatin1(row.prefix.data(), static_cast<qsizetype>(row.prefix.size())) + " "
                      + QString::number(game.at(row.position)));
}

} // namespace

// Clearing the lists drops their selections, so every button that acts on a selection is disabled
// and the value boxes are reset to match. cmdMax and cmdSave1 keep their state. The lists are then
// rebuilt from GameData, which shows counts that the Zero buttons changed.
void Edit1::RefreshLists()
{
    lstWeapon->clear();
    lstEquip->clear();
    for (QPushButton* b : {cmdReaPlus, cmdReaMinus, cmdAccPlus, cmdAccMinus, cmdStePlus, cmdSteMinus, cmdSpePlus,
                           cmdSpeMinus, cmdWeapPlus, cmdWeapMinus, cmdWeapZero, cmdEquipPlus, cmdEquipMinus,
                           cmdEquipZero})
        b->setEnabled(false);
    for (QLabel* l : {lblReaction, lblAccuracy, lblStealth, lblSpecial, lblWeapon, lblEquipment})
        l->setText("0");
    for (QLabel* l : {lblWpnType, lblRateFire, lblClip, lblRange, lblDamage, lblSize, lblNotes})
        l->setText("");
    Labelmsg->setText("Weapons and Equipment Refreshed.");
    showPoints();
    fillList(lstWeapon, WeaponItems, GameData);
    fillList(lstEquip, EquipItems, GameData);
}

void Edit1::cmdRefresh_Click() { RefreshLists(); }
void Edit1::mnuRefresh_Click() { RefreshLists(); }

// ---- Characters and stats -------------------------------------------------

int Edit1::selectedSlot() const
{
    const int row = lstChar->listIndex();
    if (row < 0 || static_cast<std::size_t>(row) >= roster_.size())
        return -1;
    return roster_[static_cast<std::size_t>(row)].slot;
}

int Edit1::currentIncrement() const
{
    return IncrementSteps(lstIncrement->listIndex());
}

// Returns nullptr only for a value outside the four stats. The callers pass only members of
// kStats.
QLabel* Edit1::statLabel(Stat stat) const
{
    switch (stat) {
    case Stat::Reactions: return lblReaction;
    case Stat::Accuracy: return lblAccuracy;
    case Stat::Stealth: return lblStealth;
    case Stat::Special: return lblSpecial;
    }
    return nullptr;
}

void Edit1::showPoints() { lblPoints->setText(QString::number(PointsToUse)); }
void Edit1::showPointsNeeded() { lblPntsNeeded->setText(QString::number(PointsNeeded)); }

// The boxes show the four stats in kStats' order, and PointsNeeded is worked out from them before
// the stat buttons, Max and Save are enabled.
void Edit1::lstChar_Click()
{
    const int slot = selectedSlot();
    if (slot < 0)
        return;
    const std::array<int, 4> stats = readStats(GameData, slot);
    for (std::size_t i = 0; i < kStats.size(); ++i)
        statLabel(kStats[i])->setText(QString::number(stats[i]));
    PointsNeeded = pointsNeededFor(stats);
    showPointsNeeded();
    for (QPushButton* b : {cmdReaPlus, cmdReaMinus, cmdAccPlus, cmdAccMinus, cmdStePlus, cmdSteMinus, cmdSpePlus,
                           cmdSpeMinus, cmdMax, cmdSave1})
        b->setEnabled(true);
    Labelmsg->setText("Now that you have selected a character, you can change their abilities.");
}

// A character that needs nothing changes nothing and gets no message. Too few points gives a
// message and a beep, and GameData is not changed.
void Edit1::cmdMax_Click()
{
    const int slot = selectedSlot();
    if (slot < 0)
        return;
    switch (maxStats(GameData, slot, PointsToUse, PointsNeeded)) {
    case MaxResult::NothingNeeded:
        return;
    case MaxResult::NotEnoughPoints:
        Labelmsg->setText("Not enough points available to max stats.");
        platform_.beep();
        return;
    case MaxResult::Maxed:
        showPoints();
        showPointsNeeded();
        for (Stat stat : kStats)
            statLabel(stat)->setText("100");
        Labelmsg->setText("All stats were increased to 100.");
        return;
    }
}

// `rule` gets the game, the slot, the stat, the step size and both point counts. When it reports
// nothing done, the display is left alone. Otherwise the stat's box takes the returned value and
// both point boxes are redrawn.
void Edit1::statStep(Stat stat, StatRule rule)
{
    const int slot = selectedSlot();
    if (slot < 0)
        return;
    const Step step = rule(GameData, slot, stat, currentIncrement(), PointsToUse, PointsNeeded);
    if (!step.done)
        return;
    statLabel(stat)->setText(QString::number(step.value));
    showPoints();
    showPointsNeeded();
}

void Edit1::cmdReaPlus_Click() { statStep(Stat::Reactions, raiseStat); }
void Edit1::cmdReaMinus_Click() { statStep(Stat::Reactions, lowerStat); }
void Edit1::cmdAccPlus_Click() { statStep(Stat::Accuracy, raiseStat); }
void Edit1::cmdAccMinus_Click() { statStep(Stat::Accuracy, lowerStat); }
void Edit1::cmdStePlus_Click() { statStep(Stat::Stealth, raiseStat); }
void Edit1::cmdSteMinus_Click() { statStep(Stat::Stealth, lowerStat); }
void Edit1::cmdSpePlus_Click() { statStep(Stat::Special, raiseStat); }
void Edit1::cmdSpeMinus_Click() { statStep(Stat::Special, lowerStat); }

void Edit1::lstIncrement_Click()
{
    Labelmsg->setText("This is the Increment amount for when you add or subtract from things below.");
}

// ---- Points from middle names ---------------------------------------------

void Edit1::cmdSteal_Click()
{
    const int gain = stealNamePoints(GameData, PointsToUse);
    showPoints();
    if (gain == 0) {
        cmdSteal->setEnabled(false);
        Labelmsg->setText("There are no more middle names. Rename your characters in the game and try again.");
        return;
    }
    Labelmsg->setText(QString::fromStdString(stealMessage(gain)));
}

void Edit1::mnuSteal_Click() { cmdSteal_Click(); }

void Edit1::lblPoints_Click()
{
    Labelmsg->setText("This contains the points you have to use to increase other characteristics or items.");
}

// ---- Weapons, ammunition and equipment ------------------------------------

void Edit1::lstWeapon_Click()
{
    for (QLabel* l : {lblWpnType, lblRateFire, lblClip, lblRange, lblDamage, lblSize, lblNotes})
        l->setText("");
    WeapPos = 0;
    const int row = lstWeapon->listIndex();
    lblWpnType->setText(weaponTypeLine(row));
    if (row >= 0 && static_cast<std::size_t>(row) < WeaponDetails.size()) {
        const WeaponDetail& d = WeaponDetails[static_cast<std::size_t>(row)];
        const std::pair<QLabel*, std::string_view> captions[] = {
            {lblRateFire, d.rateOfFire}, {lblClip, d.clip}, {lblRange, d.range},
            {lblDamage, d.damage},       {lblSize, d.size}, {lblNotes, d.note}};
        for (const auto& [label, text] : captions)
            if (!text.empty())
                label->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    }
    // Positions of 1 or below are treated as no item. The count buttons stay disabled, so
    // countStep and countZero never act on them.
    WeapPos = rowPosition(WeaponItems, row);
    if (WeapPos > 1) {
        lblWeapon->setText(QString::number(GameData.at(WeapPos)));
        for (QPushButton* b : {cmdWeapPlus, cmdWeapMinus, cmdWeapZero, cmdSave1})
            b->setEnabled(true);
    } else {
        lblWeapon->setText("0");
        for (QPushButton* b : {cmdWeapPlus, cmdWeapMinus, cmdWeapZero})
            b->setEnabled(false);
    }
    Labelmsg->setText("Now that you have selected a weapon, you can change their quantity.");
}

// It works like lstWeapon_Click but has no detail lines. Save is enabled only when the row has a
// real position.
void Edit1::lstEquip_Click()
{
    EquipPos = 0;
    EquipPos = rowPosition(EquipItems, lstEquip->listIndex());
    if (EquipPos <= 1) {
        lblEquipment->setText("0");
        for (QPushButton* b : {cmdEquipPlus, cmdEquipMinus, cmdEquipZero})
            b->setEnabled(false);
    } else {
        lblEquipment->setText(QString::number(GameData.at(EquipPos)));
        for (QPushButton* b : {cmdEquipPlus, cmdEquipMinus, cmdEquipZero, cmdSave1})
            b->setEnabled(true);
    }
    Labelmsg->setText("Now that you have selected equipment, you can change their quantity.");
}

// The same guard as the list handlers: position 1 or below means nothing is selected. Count rules
// spend only PointsToUse, so only that box is redrawn.
void Edit1::countStep(std::size_t position, QLabel* countLabel, CountRule rule)
{
    if (position <= 1)
        return;
    const Step step = rule(GameData, position, currentIncrement(), PointsToUse);
    if (!step.done)
        return;
    countLabel->setText(QString::number(step.value));
    showPoints();
}

// Only the value box shows the zero. The list row keeps its old count until RefreshLists rebuilds
// it, which the message tells the player.
void Edit1::countZero(std::size_t position, QLabel* countLabel, const QString& message)
{
    if (position <= 1)
        return;
    zeroCount(GameData, position, PointsToUse);
    countLabel->setText("0");
    showPoints();
    Labelmsg->setText(message);
}

void Edit1::cmdWeapPlus_Click() { countStep(WeapPos, lblWeapon, raiseCount); }
void Edit1::cmdWeapMinus_Click() { countStep(WeapPos, lblWeapon, lowerCount); }
void Edit1::cmdWeapZero_Click() { countZero(WeapPos, lblWeapon, "Weapon was zero'ed. Press Refresh to see changes."); }
void Edit1::cmdEquipPlus_Click() { countStep(EquipPos, lblEquipment, raiseCount); }
void Edit1::cmdEquipMinus_Click() { countStep(EquipPos, lblEquipment, lowerCount); }
void Edit1::cmdEquipZero_Click()
{
    countZero(EquipPos, lblEquipment, "Equipment was zero'ed. Press Refresh to see changes.");
}

// ---- Saving ---------------------------------------------------------------

void Edit1::cmdSave1_Click()
{
    if (PointsToUse != 0) {
        Labelmsg->setText("You must have 0 points to use to save your game!");
        platform_.beep();
        return;
    }
    const std::string gamePath = QFile::encodeName(GameFile).toStdString();
    // Where no FileOps was given to the constructor, the overload that takes none is used.
    const SaveResult result =
        fileOps_ ? saveGame(GameData, loaded_, gamePath, *fileOps_) : saveGame(GameData, loaded_, gamePath);
    // On failure GameData and loaded_ are kept, so the player can try to save again after dealing
    // with the reason.
    if (!result.saved) {
        // Too long for the message line, and the player must not miss it.
        platform_.messageBox(QFile::decodeName(QByteArray::fromStdString(result.reason)), "Zelquist",
                             Platform::Buttons::Ok);
        Labelmsg->setText("The game was not saved.");
        return;
    }
    // The file line shows the backup's path before the closing message, and the program then ends.
    lblFilename->setText(QFile::decodeName(QByteArray::fromStdString(result.backupPath)));
    platform_.messageBox("Game Saved! Backup created with .BAK extension, Exiting program.", "Goodbye!",
                         Platform::Buttons::Ok);
    platform_.endProgram();
}

void Edit1::mnuSave_Click() { cmdSave1_Click(); }

// ---- Exit, help and about -------------------------------------------------

bool Edit1::askExit()
{
    if (platform_.messageBox("Exit program! Are you sure?", "Goodbye!", Platform::Buttons::OkCancel)
        == Platform::Answer::Ok) {
        platform_.endProgram();
        return true;
    }
    Labelmsg->setText("Cancelling Exit program.");
    return false;
}

void Edit1::cmdExit2_Click() { askExit(); }
void Edit1::mnuExit_Click() { askExit(); }
void Edit1::cmdHelp1_Click() { help_.show(); }
void Edit1::mnuHelp1_Click() { help_.show(); }
void Edit1::mnuAbout_Click() { about_.show(); }

// Where platform_ reports that the program has ended, as after a save or an agreed exit, the
// window closes without a second question.
void Edit1::closeEvent(QCloseEvent* event)
{
    // Closing from the title bar asks the exit question rather than leaving the
    // program running with only hidden windows.
    if (platform_.ended() || askExit())
        event->accept();
    else
        event->ignore();
}
