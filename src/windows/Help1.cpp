/*
 * Builds the instructions window: a background image, nine fixed labels in three looks laid out in
 * twips, and a Close button that only hides the window. Because hiding keeps the widget loaded,
 * setVisible records where the window stood when hidden and asks for that place again on the next
 * show. Nothing here changes after construction.
 */
#include "Help1.h"

#include "platform/Fonts.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QPushButton>
#include <QWindow>

// Sizes pass through twips(), which rounds to the nearest pixel: 6375 twips give (6375 + 7) / 15 =
// 425 pixels of width, and 4980 give 332 of height.
Help1::Help1() : Backdrop(":/assets/editor_background.png", QColor())
{
    setObjectName("Help1");
    setWindowTitle("Pombrel! Help for Abomination");
    setWindowIcon(programIcon());
    resize(twips(6375), twips(4980));

    const QColor lightYellow("#FFFFC0");
    const LabelLook banner{lightYellow, QColor("#C00000"), true, Qt::AlignHCenter, std::nullopt};
    const LabelLook heading{lightYellow, {}, false, Qt::AlignHCenter, fonts::font("MS Sans Serif", 8.25, true)};
    // headingLeft differs from heading only in its left alignment, and only Label8 uses it.
    LabelLook headingLeft = heading;
    headingLeft.align = Qt::AlignLeft;
    const LabelLook body{QColor("#FFE0C0"), QColor("#000080"), true, Qt::AlignLeft, std::nullopt};

    Label3 = makeLabel(this, "Label3", twipsRect(120, 120, 6135, 495),
                       "Change your character stats, weapons, and equipment with this handy editor. And Please "
                       "purchase all games. Piracy hurts all game players by robbing the game writers.",
                       banner);
    Label1 = makeLabel(this, "Label1", twipsRect(2280, 720, 1695, 255), "INSTRUCTIONS", heading);
    Label6 = makeLabel(this, "Label6", twipsRect(120, 960, 6135, 495),
                       "First you must get some points to use either by subtracting or changing the middle names "
                       "into points. (Rename your character later in the game from spaces.)",
                       body);
    Label5 = makeLabel(this, "Label5", twipsRect(2160, 1560, 1935, 255), "Editing Characters", heading);
    Label2 = makeLabel(this, "Label2", twipsRect(240, 1800, 5895, 495),
                       "Once you have 'Points to Use', select a character name from the list. Their stats will show "
                       "to the right. Change them as you see fit. You can also Max thier stats.",
                       body);
    Label8 = makeLabel(this, "Label8", twipsRect(1680, 2400, 2895, 255), "Editing Weapons and Equipment", headingLeft);
    Label9 = makeLabel(this, "Label9", twipsRect(240, 2640, 5895, 495),
                       "Once you have 'Points to Use', select weapons or equipment from their list. The quantity will "
                       "show on the right. You can zero them out if you dont need them.",
                       body);
    Label7 = makeLabel(this, "Label7", twipsRect(2520, 3240, 1215, 255), "Wrap it all up", heading);
    Label4 = makeLabel(this, "Label4", twipsRect(120, 3480, 6135, 975),
                       "Now save your game. This will overwrite your saved game, so make sure you have a backup "
                       "incase anything bad should happen. If you took points from the middle name, in the game at "
                       "the character screen, click on the name field to change the name. (delete the spaces and "
                       "change back to a name.) Then you can use them again!",
                       body);
    Command1 = makeButton(this, "Command1", twipsRect(2640, 4560, 1215, 375), "&Close");
    connect(Command1, &QPushButton::clicked, this, &Help1::Command1_Click);
    // With the focus on Close, Space presses it as soon as the window appears.
    Command1->setFocus();
}

void Help1::Command1_Click()
{
    // Only hides: the labels stay built, and setVisible keeps the place for the next show.
    hide();
}

// Shown again, the window comes back where the player left it. Qt asks the window
// manager for a place only once code has placed the window, and a hidden window
// is no longer framed, so the client area's place is kept and asked for at each
// show through the window itself: the widget alone skips a place it already has.
void Help1::setVisible(bool visible)
{
    // Saved only on a real change from shown to hidden. This must happen before the base class
    // hides the window, because isVisible() is false afterwards. geometry() gives the client
    // area's place, not the frame's.
    if (!visible && isVisible())
        leftAt_ = geometry().topLeft();
    // Restoring needs a saved place and a native window. On the first show there is no saved
    // place, so the window goes wherever it is first put.
    if (visible && !isVisible() && leftAt_ && windowHandle()) {
        setGeometry(QRect(*leftAt_, size()));
        // Both calls are needed. setGeometry keeps the widget's own record in step, and
        // setPosition on the QWindow makes the window manager be asked again.
        windowHandle()->setPosition(*leftAt_);
    }
    // The real show or hide comes last, after the place has been saved or restored.
    Backdrop::setVisible(visible);
}
