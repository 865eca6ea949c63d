/*
 * Each dialog call is recorded first and then answered from the front of its queue, so tests can
 * check what was asked; an empty queue means cancel or OK.
 */
#include "ScriptedPlatform.h"

QString ScriptedPlatform::showOpen(QWidget*, const OpenRequest& request)
{
    openRequests << request;
    if (openAnswers.empty())
        return {};
    const auto answer = openAnswers.front();
    openAnswers.pop_front();
    return answer();
}

Platform::Answer ScriptedPlatform::messageBox(const QString& text, const QString& title, Buttons buttons)
{
    boxes << Shown{text, title, buttons};
    // The box is recorded before the hook runs, so whileBoxOpen sees it as boxes.last() and can
    // inspect the windows behind it.
    if (whileBoxOpen)
        whileBoxOpen(boxes.last());
    if (boxAnswers.empty())
        return Answer::Ok;
    const Answer answer = boxAnswers.front();
    boxAnswers.pop_front();
    return answer;
}
