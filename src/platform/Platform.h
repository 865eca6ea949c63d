#pragma once

#include <QString>

class QWidget;

// The pieces of the operating system the program leans on: the file-open dialog,
// message boxes, the beep and ending the program. QtPlatform is the real one;
// tests use ScriptedPlatform.
class Platform {
public:
    enum class Buttons { Ok, OkCancel };
    enum class Answer { Ok, Cancel };

    struct OpenRequest {
        QString filter;      // "description|pattern", pairs joined by "|"
        int filterIndex = 1; // 1-based: the filter selected when the dialog opens
    };

    virtual ~Platform() = default;

    // Shows a modal file-open dialog; the chosen path, or an empty string on cancel.
    virtual QString showOpen(QWidget* owner, const OpenRequest& request) = 0;

    // A modal message box with no icon; with OK and Cancel, OK is the default.
    virtual Answer messageBox(const QString& text, const QString& title, Buttons buttons) = 0;

    virtual void beep() = 0;

    // Closes every window and leaves the event loop. The caller must return at once
    // and its callers must check ended() before doing anything further.
    virtual void endProgram() = 0;
    virtual bool ended() const = 0;
};
