/*
 * Runs the opening count-down. A one-second timer, started in the constructor, steps Countdown
 * down and shows each value in Label4. Once the value drops below zero, the timer opens the editor
 * through a WindowInstance and hides this window. Countdown is 0 until Form_Load sets it to 5, and
 * closing this window ends the program.
 */
#include "Splash1.h"

#include "editor/Edit1.h"
#include "platform/Centring.h"
#include "platform/Fonts.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>

Splash1::Splash1(Platform& platform)
    : Backdrop(":/assets/splash_background.png", QColor("#804000")),
      platform_(platform),
      editor_(platform, [&platform] { return new Edit1(platform); })
{
    setObjectName("Splash1");
    setWindowTitle("Pombrel! for Abomination");
    setWindowIcon(programIcon());
    resize(twips(5355), twips(3795));

    const QColor white("#FFFFFF");
    Author1 = makeLabel(this, "Author1", twipsRect(240, 120, 4935, 255), "Drumlevan!",
                        {QColor("#FFFF00"), {}, false, Qt::AlignHCenter, fonts::font("MS Sans Serif", 12, true)});
    Label2 = makeLabel(this, "Label2", twipsRect(2040, 480, 1335, 255), "Presents",
                       {white, {}, false, Qt::AlignHCenter, std::nullopt});
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(twipsRect(480, 840, 4455, 1695));
    Image1->setPixmap(QPixmap(":/assets/logo.png"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setStyleSheet("border: 1px solid black;");
    Label3 = makeLabel(this, "Label3", twipsRect(2520, 2640, 495, 255), "for",
                       {white, {}, false, Qt::AlignHCenter, fonts::font("MS Sans Serif", 9.75, true)});
    Label1 = makeLabel(this, "Label1", twipsRect(1080, 3000, 3255, 495), "Abomination",
                       {QColor("#FFFF80"), QColor("#C04000"), true, Qt::AlignHCenter,
                        fonts::font("Comic Sans MS", 15.75)});
    Label4 = makeLabel(this, "Label4", twipsRect(4800, 3120, 375, 495), "5",
                       {white, {}, false, Qt::AlignLeft, fonts::font("MS Sans Serif", 13.5, true)});

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Splash1::Timer1_Timer);
    Timer1->start();
}

Splash1::~Splash1() = default;

Edit1* Splash1::editor() const
{
    return editor_.loaded();
}

void Splash1::Form_Load()
{
    centreOnScreen(this);
    // Label4 already reads "5". The ticks then show 4, 3, 2, 1, 0 and -1, and the -1 tick opens
    // the editor, about six seconds after the start.
    Countdown = 5;
}

void Splash1::Timer1_Timer()
{
    // The subtraction is done in int, so the result is cast back to the field's 16-bit type.
    Countdown = static_cast<std::int16_t>(Countdown - 1);
    Label4->setText(QString::number(Countdown));
    if (Countdown >= 0)
        return;
    // Stopped first, because a load step that shows modal dialogs runs the event loop, where
    // further ticks would reach this code again.
    Timer1->stop();
    // No hide is done on a null result. QtPlatform's endProgram already hides every top-level
    // window itself.
    if (!editor_.show())
        return; // the load ended the program
    hide();
}

void Splash1::closeEvent(QCloseEvent* event)
{
    // Nothing else can open the editor, so closing the count-down ends the program.
    if (!platform_.ended())
        platform_.endProgram();
    event->accept();
}
