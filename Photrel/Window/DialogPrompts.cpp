/*
 * Shows the converter's questions as Qt dialogs. Choosing images returns at once and answers later
 * through the callback, while the other three block until the user has decided. Those three go
 * through ModalDialog, and a cancelled or vanished dialog counts as no.
 */
#include "Photrel/Window/DialogPrompts.h"

#include "Photrel/Window/ImagePanel.h"
#include "ToolKit/Dialogs/ModalDialog.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace Photrel {

void DialogPrompts::chooseImages(QWidget* window, std::function<void(const QList<QUrl>&)> done)
{
    auto* panel = new ImagePanel(window);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal without a wait of its own: the panel belongs to the window
    // and goes with it; the answer comes back only while the panel is there.
    panel->setWindowModality(window ? Qt::WindowModal : Qt::NonModal);
    // While the program quits no panel is opened, and `done` is not called.
    if (ToolKit::ToolHost::shared().isQuitting) {
        delete panel;
        return;
    }
    // The panel is also the connection's context, so the callback goes when the panel does.
    // Cancelling ends without a call to `done`.
    QObject::connect(panel, &QFileDialog::finished, panel, [panel, done = std::move(done)](int result) {
        if (result == QDialog::Accepted && done)
            done(panel->selectedUrls());
    });
    panel->open();
}

std::optional<QUrl> DialogPrompts::chooseFolder(QWidget* window, const std::optional<QUrl>& start)
{
    ToolKit::ModalDialog<QFileDialog> panel(window, QStringLiteral("Choose the folder the converted images are saved to"));
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly);
    panel->setLabelText(QFileDialog::Accept, QStringLiteral("Choose"));
    panel->setWindowModality(Qt::ApplicationModal);
    if (start)
        panel->setDirectoryUrl(*start);
    if (!panel.run() || panel->selectedUrls().isEmpty())
        return std::nullopt;
    return panel->selectedUrls().first();
}

bool DialogPrompts::confirmReplace(QWidget* window, const QString& message, const QString& informative)
{
    // The message serves as both window title and text.
    ToolKit::ModalDialog<QMessageBox> alert(QMessageBox::Warning, message, message, QMessageBox::NoButton, window);
    alert->setInformativeText(informative);
    QPushButton* cancel = alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton* replace = alert->addButton(QStringLiteral("Replace Originals"), QMessageBox::DestructiveRole);
    // Return picks Cancel, so replacing the originals takes a deliberate click.
    alert->setDefaultButton(cancel);
    alert.exec();
    // The alert can go away with its window while it waits, so isAlive is asked before the box is
    // touched.
    return alert.isAlive() && alert->clickedButton() == replace;
}

bool DialogPrompts::confirmQuit(const QString& message, const QString& informative)
{
    ToolKit::ModalDialog<QMessageBox> alert(QMessageBox::NoIcon, message, message);
    alert->setInformativeText(informative);
    QPushButton* keep = alert->addButton(QStringLiteral("Keep Converting"), QMessageBox::RejectRole);
    QPushButton* quit = alert->addButton(QStringLiteral("Quit"), QMessageBox::AcceptRole);
    // The default keeps the batch running.
    alert->setDefaultButton(keep);
    alert.exec();
    return alert.isAlive() && alert->clickedButton() == quit;
}

} // namespace Photrel
