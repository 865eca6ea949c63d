/*
 * Builds the about dialog on a painted background: an icon, the title, a version line that
 * Form_Load fills in from AppVersion, a description, a two-line rule and a warning. The dialog
 * deletes itself when closed. OK, Esc and the title bar's close button all lead through
 * cmdOK_Click to hide and then close, so the object must not be used after that.
 */
#include "frmAbout.h"

#include "Version.h"
#include "platform/Controls.h"
#include "platform/Fonts.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

frmAbout::frmAbout() : background_(":/assets/about_background.png")
{
    setObjectName("frmAbout");
    setAttribute(Qt::WA_DeleteOnClose);
    // A dialog frame with only a title and a close button. The fixed-size hint and setFixedSize
    // both keep the size from changing.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle("Pombrel! About Abomination");
    setModal(false);
    setFixedSize(twips(5790), twips(3555));

    picIcon = new QLabel(this);
    picIcon->setObjectName("picIcon");
    picIcon->setGeometry(twipsRect(240, 240, 540, 540));
    picIcon->setPixmap(QPixmap(":/assets/icon32.png"));
    picIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    lblTitle = makeLabel(this, "lblTitle", twipsRect(1050, 240, 3885, 480), "Pombrel! for Abomination",
                         {QColor("#FFC0C0"), {}, false, Qt::AlignLeft, fonts::font("MS Sans Serif", 13.5, true)});
    lblVersion = makeLabel(this, "lblVersion", twipsRect(1050, 780, 3885, 225), "Version",
                           {QColor("#FFE0C0"), {}, false, Qt::AlignLeft, std::nullopt});
    lblDescription = makeLabel(
        this, "lblDescription", twipsRect(360, 1125, 4965, 1170),
        "This Pombrel! was made for the game Abomination by Eidos Software. With it you can edit your characters and "
        "your equipment, including weapons. This program is not supported by or is affiliated with Eidos Software. You "
        "assume all risk when you use this software. There are no guarentees that it will work with your game. It works "
        "for me and thats all that matters...",
        {QColor("#FFFFFF"), {}, false, Qt::AlignLeft, std::nullopt});
    // A grey line with a white line one pixel below it. twipsPoint maps y 2445 and 2460 to pixels
    // 163 and 164, and x 90 and 105 to 6 and 7.
    new LineShape("Line1_1", twipsPoint(90, 2445), twipsPoint(5654, 2445), QColor("#808080"), 1, this);
    new LineShape("Line1_0", twipsPoint(105, 2460), twipsPoint(5654, 2460), QColor("#FFFFFF"), 2, this);
    lblDisclaimer = makeLabel(
        this, "lblDisclaimer", twipsRect(255, 2625, 3870, 825),
        "Warning: ... If you give yourself too much equipment or weapons, you run the risk of crashing your game. "
        "Remember you can only have a short supply of stuff in your three caches. Use at your own risk!",
        {QColor("#C0FFC0"), {}, false, Qt::AlignLeft, std::nullopt});

    cmdOK = makeButton(this, "cmdOK", twipsRect(4245, 2880, 1260, 345), "OK");
    // As the default button, OK takes Enter from anywhere in the dialog.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    cmdOK->setFocus();
}

void frmAbout::Form_Load()
{
    // Gives, for example, "Version 1.2.3". Until Form_Load runs, the label reads just "Version".
    lblVersion->setText(QStringLiteral("Version %1.%2.%3").arg(AppVersion::major).arg(AppVersion::minor).arg(AppVersion::revision));
}

void frmAbout::cmdOK_Click()
{
    // Hidden first: QDialog's close of a visible dialog calls reject(), which comes
    // back here, and would then refuse the close.
    hide();
    close();
}

// Esc comes here, and so does the title bar's close button, because QDialog's close handling calls
// reject() on a visible dialog; the second close then finds the dialog hidden and goes through.
void frmAbout::reject()
{
    // Esc does what "OK" does.
    cmdOK_Click();
}

void frmAbout::paintEvent(QPaintEvent*)
{
    // The background is drawn unscaled from the top-left corner, and the labels and lines paint
    // over it as child widgets.
    QPainter painter(this);
    painter.drawPixmap(0, 0, background_);
}
