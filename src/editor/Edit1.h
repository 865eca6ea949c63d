#pragma once

#include "document/GameData.h"
#include "document/Names.h"
#include "editor/Rules.h"
#include "platform/ClickList.h"
#include "platform/CommonDialog.h"
#include "platform/WindowInstance.h"

#include <QMainWindow>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class FileOps;
class Help1;
class frmAbout;

// The editor window: every control the commands read and write, the menus, and
// one handler per control event. Handlers read controls, call a rule and write
// controls; the arithmetic lives in Rules.
class Edit1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Edit1(Platform& platform, FileOps* fileOps = nullptr);
    ~Edit1() override;

    // The load step: asks for a saved game and fills the window from it.
    void Form_Load();

    // Controls, named as the window's layout names them.
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8;
    QLabel* Image1;
    QLabel *lblPoints, *Labelmsg, *lblPntNeedTitle, *lblPntsNeeded;
    QLabel *lblReactionTitle, *lblReaction, *lblAccuracyTitle, *lblAccuracy;
    QLabel *lblStealthTitle, *lblStealth, *lblSpecialTitle, *lblSpecial;
    QLabel *lblWeaponTitle, *lblWeapon, *lblEquipTitle, *lblEquipment;
    QLabel *lblWpnType, *lblRateFire, *lblClip, *lblRange, *lblDamage, *lblSize, *lblNotes;
    QLabel* lblFilename;
    ClickList *lstIncrement, *lstChar, *lstWeapon, *lstEquip;
    QPushButton *cmdSteal, *cmdHelp1, *cmdMax;
    QPushButton *cmdReaPlus, *cmdReaMinus, *cmdAccPlus, *cmdAccMinus;
    QPushButton *cmdStePlus, *cmdSteMinus, *cmdSpePlus, *cmdSpeMinus;
    QPushButton *cmdWeapPlus, *cmdWeapMinus, *cmdWeapZero;
    QPushButton *cmdEquipPlus, *cmdEquipMinus, *cmdEquipZero;
    QPushButton *cmdRefresh, *cmdSave1, *cmdExit2;
    QLineEdit* Text1;
    QAction *mnuSave, *mnuExit, *mnuSteal, *mnuRefresh, *mnuAbout, *mnuHelp1;

    // State the window owns for the run.
    ::GameData GameData;
    QString GameFile;
    int PointsToUse = 0;
    int PointsNeeded = 0;
    std::size_t WeapPos = 0;
    std::size_t EquipPos = 0;

    // The character list's rows and the slot each came from.
    const std::vector<RosterRow>& roster() const { return roster_; }

    Help1* helpWindow() const;
    frmAbout* aboutWindow() const;

    void RefreshLists();

    void cmdSave1_Click();
    void mnuSave_Click();
    void cmdRefresh_Click();
    void mnuRefresh_Click();
    void lstChar_Click();
    void cmdMax_Click();
    void cmdReaPlus_Click();
    void cmdReaMinus_Click();
    void cmdAccPlus_Click();
    void cmdAccMinus_Click();
    void cmdStePlus_Click();
    void cmdSteMinus_Click();
    void cmdSpePlus_Click();
    void cmdSpeMinus_Click();
    void lstIncrement_Click();
    void cmdSteal_Click();
    void mnuSteal_Click();
    void lblPoints_Click();
    void lstWeapon_Click();
    void cmdWeapPlus_Click();
    void cmdWeapMinus_Click();
    void cmdWeapZero_Click();
    void lstEquip_Click();
    void cmdEquipPlus_Click();
    void cmdEquipMinus_Click();
    void cmdEquipZero_Click();
    void cmdExit2_Click();
    void mnuExit_Click();
    void cmdHelp1_Click();
    void mnuHelp1_Click();
    void mnuAbout_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls(QWidget* area);
    void buildMenus();
    void connectHandlers();
    void setTabOrder();

    int selectedSlot() const;
    int currentIncrement() const;
    QLabel* statLabel(Stat stat) const;
    // The four stats share one raise and one lowering; the two item families
    // share their "+", "-" and "Zero".
    using StatRule = Step (*)(::GameData&, int, Stat, int, int&, int&);
    using CountRule = Step (*)(::GameData&, std::size_t, int, int&);
    void statStep(Stat stat, StatRule rule);
    void countStep(std::size_t position, QLabel* countLabel, CountRule rule);
    void countZero(std::size_t position, QLabel* countLabel, const QString& message);
    void showPoints();
    void showPointsNeeded();
    bool askExit();

    Platform& platform_;
    FileOps* fileOps_;
    CommonDialog cdbFiles1;
    // The game's bytes as they were read, which the save checks the disk against.
    std::vector<std::uint8_t> loaded_;
    std::vector<RosterRow> roster_;
    WindowInstance<Help1> help_;
    WindowInstance<frmAbout> about_;
};
