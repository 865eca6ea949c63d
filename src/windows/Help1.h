#pragma once

#include "platform/Controls.h"

#include <optional>

class QLabel;
class QPushButton;

// The instructions window: a fixed page of how-to texts.
class Help1 : public Backdrop {
public:
    Help1();

    void Command1_Click();
    void setVisible(bool visible) override;

    QLabel *Label3, *Label1, *Label6, *Label5, *Label2, *Label8, *Label9, *Label7, *Label4;
    QPushButton* Command1;

private:
    std::optional<QPoint> leftAt_;
};
