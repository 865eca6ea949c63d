/*
 * The Platform used outside tests: dialogs and beeps go through Qt, and endProgram() sets the flag
 * that ended() reports.
 */
#pragma once

#include "Platform.h"

class QtPlatform final : public Platform {
public:
    QString showOpen(QWidget* owner, const OpenRequest& request) override;
    Answer messageBox(const QString& text, const QString& title, Buttons buttons) override;
    void beep() override;
    void endProgram() override;
    bool ended() const override { return ended_; }

private:
    bool ended_ = false;
};
