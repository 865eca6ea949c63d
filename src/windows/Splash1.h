#pragma once

#include "platform/Controls.h"
#include "platform/WindowInstance.h"

#include <cstdint>

class Edit1;
class QLabel;
class QTimer;

// The first window: counts down once a second, then hands over to the editor.
class Splash1 : public Backdrop {
public:
    explicit Splash1(Platform& platform);
    ~Splash1() override;

    void Form_Load();
    void Timer1_Timer();

    Edit1* editor() const;

    QLabel *Author1, *Label2, *Label3, *Label1, *Label4;
    QLabel* Image1;
    QTimer* Timer1;
    std::int16_t Countdown = 0;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Platform& platform_;
    WindowInstance<Edit1> editor_;
};
