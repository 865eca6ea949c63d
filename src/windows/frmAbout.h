#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about window: title, version line, description and warning. "OK" closes
// and destroys it; the next About command loads it afresh.
class frmAbout : public QDialog {
public:
    frmAbout();

    void Form_Load();
    void cmdOK_Click();

    QLabel *picIcon, *lblTitle, *lblVersion, *lblDescription, *lblDisclaimer;
    QPushButton* cmdOK;

protected:
    void paintEvent(QPaintEvent* event) override;
    void reject() override;

private:
    QPixmap background_;
};
