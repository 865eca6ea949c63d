#include "QtPlatform.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace {

// "Saved Games (*.ASG)|*.ASG" becomes Qt's "Saved Games (*.ASG)". Qt reads the
// patterns from the brackets, so a description without them gets its pattern added.
QStringList qtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString pattern = QString(parts[i + 1]).replace(';', ' ');
        filters << (parts[i].contains('(') ? parts[i] : parts[i] + " (" + pattern + ")");
    }
    return filters;
}

} // namespace

QString QtPlatform::showOpen(QWidget* owner, const OpenRequest& request)
{
    QFileDialog dialog(owner);
    // Qt's own dialog everywhere, so that no desktop theme swaps in another one.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList filters = qtNameFilters(request.filter);
    dialog.setNameFilters(filters);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

Platform::Answer QtPlatform::messageBox(const QString& text, const QString& title, Buttons buttons)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
    if (buttons == Buttons::OkCancel) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
    }
    box.setDefaultButton(QMessageBox::Ok);
    // Plain captions: some desktop styles draw a check mark and a cross on them.
    for (QAbstractButton* button : box.buttons())
        button->setIcon(QIcon());
    return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

void QtPlatform::beep()
{
    QApplication::beep();
}

void QtPlatform::endProgram()
{
    ended_ = true;
    // Hiding, not closing: a close would ask the editor's exit question again.
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    QCoreApplication::exit(0);
}
