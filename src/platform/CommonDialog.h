#pragma once

#include "Platform.h"

class QWidget;

// The file-open dialog component a window holds: set its filter and its selected
// filter, show it, then read the chosen path (empty after Cancel).
class CommonDialog {
public:
    CommonDialog(Platform& platform, QWidget* owner) : platform_(platform), owner_(owner) {}

    void setFilter(const QString& filter) { request_.filter = filter; }
    void setFilterIndex(int index) { request_.filterIndex = index; }
    void showOpen() { fileName_ = platform_.showOpen(owner_, request_); }
    QString fileName() const { return fileName_; }

private:
    Platform& platform_;
    QWidget* owner_;
    Platform::OpenRequest request_;
    QString fileName_;
};
