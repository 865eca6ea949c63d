#pragma once

#include "Platform.h"

#include <QList>
#include <QWidget>
#include <deque>
#include <functional>

// A platform for tests: dialogs are answered from a script, and every message box,
// beep and the end of the program are recorded instead of shown.
class ScriptedPlatform final : public Platform {
public:
    struct Shown {
        QString text;
        QString title;
        Buttons buttons;
    };

    // Answers for the file-open dialog, used in order; each may look at the
    // windows while the dialog is "open". With none left, the dialog is cancelled.
    std::deque<std::function<QString()>> openAnswers;
    // Answers for message boxes, in order; with none left, OK.
    std::deque<Answer> boxAnswers;
    // Runs while each message box is "open", before it is answered.
    std::function<void(const Shown&)> whileBoxOpen;

    QList<OpenRequest> openRequests;
    QList<Shown> boxes;
    int beeps = 0;

    void answerOpen(const QString& path) { openAnswers.push_back([path] { return path; }); }

    QString showOpen(QWidget* owner, const OpenRequest& request) override;
    Answer messageBox(const QString& text, const QString& title, Buttons buttons) override;
    void beep() override { ++beeps; }
    void endProgram() override { ended_ = true; }
    bool ended() const override { return ended_; }

private:
    bool ended_ = false;
};
