#include "Relabo/Model/OpenPanel.h"

#include "ToolKit/Dialogs/ModalDialog.h"

#include <QFileDialog>

namespace Relabo {

std::optional<QList<QUrl>> OpenPanel::choose(const QString& prompt, const QString& message, QWidget* parent)
{
    // Qt's dialog picks files or a folder, not both at once: files here, and
    // folders can be dropped on the list.
    ToolKit::ModalDialog<QFileDialog> dialog(parent, message);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setLabelText(QFileDialog::Accept, prompt);
    if (!dialog.run())
        return std::nullopt;
    return dialog->selectedUrls();
}

std::optional<QList<QUrl>> OpenPanel::chooseToRename(QWidget* parent)
{
    return choose(QStringLiteral("Add"), QStringLiteral("Choose the files or folders to rename"), parent);
}

} // namespace Relabo
