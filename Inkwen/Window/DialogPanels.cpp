#include "Inkwen/Window/DialogPanels.h"

#include "Inkwen/Window/FormatPicker.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

namespace Inkwen {

QString DialogPanels::filterFor(ExportFormat format)
{
    return format == ExportFormat::jpeg ? QStringLiteral("JPEG (smaller file) (*.jpg *.jpeg)")
                                        : QStringLiteral("PNG (sharpest) (*.png)");
}

std::optional<QUrl> DialogPanels::chooseFile(const QStringList&)
{
    QFileDialog dialog(m_parent, QStringLiteral("Choose a picture to mark up"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Pictures (*.png *.jpg *.jpeg *.heic *.heif *.tif *.tiff *.gif *.bmp *.webp)"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty())
        return std::nullopt;
    return dialog.selectedUrls().first();
}

std::optional<EditorPanels::SaveChoice> DialogPanels::chooseSaveTarget(const QString& name, const QString& folder,
                                                                       ExportFormat selected)
{
    QFileDialog dialog(m_parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt's own dialog: the desktop's cannot carry the format chooser.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The allowed type and the typed name's extension follow the chosen format.
    const auto allow = [&dialog](ExportFormat format) {
        dialog.setNameFilter(filterFor(format));
        dialog.setDefaultSuffix(ExportFormats::fileExtension(format));
        const QStringList chosen = dialog.selectedFiles();
        if (!chosen.isEmpty()) {
            const QFileInfo info(chosen.first());
            if (!info.completeBaseName().isEmpty())
                dialog.selectFile(info.completeBaseName() + u'.' + ExportFormats::fileExtension(format));
        }
    };
    auto* picker = new FormatPicker(selected, allow, &dialog);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(picker, grid->rowCount(), 0, 1, grid->columnCount());
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    allow(selected);
    dialog.selectFile(name + u'.' + ExportFormats::fileExtension(selected));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty())
        return std::nullopt;
    return SaveChoice{dialog.selectedUrls().first(), picker->selected()};
}

bool DialogPanels::chooseAnotherName(const QString& message, const QString& informative)
{
    QMessageBox box(m_parent);
    box.setText(message);
    box.setInformativeText(informative);
    QPushButton* another = box.addButton(QStringLiteral("Choose Another Name"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == another;
}

} // namespace Inkwen
