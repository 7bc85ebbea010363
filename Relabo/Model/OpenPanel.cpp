#include "Relabo/Model/OpenPanel.h"

#include <QFileDialog>

namespace Relabo {

std::optional<QList<QUrl>> OpenPanel::choose(const QString& prompt, const QString& message)
{
    // Qt's dialog picks files or a folder, not both at once: files here, and
    // folders can be dropped on the list.
    QFileDialog dialog(nullptr, message);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setLabelText(QFileDialog::Accept, prompt);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedUrls();
}

} // namespace Relabo
