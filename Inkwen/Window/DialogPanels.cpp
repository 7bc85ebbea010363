/*
 * Puts up modal Qt dialogs over the parent widget and turns the answers into plain values, with an
 * empty optional or false standing for a refusal. In the save panel the format chooser calls back
 * into the dialog, so the filter, the default suffix and the name on show change together. Answers
 * are read through the holder, and only once it has reported how the dialog ended.
 */
#include "Inkwen/Window/DialogPanels.h"

#include "Inkwen/Window/FormatPicker.h"
#include "ToolKit/Dialogs/ModalDialog.h"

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
    ToolKit::ModalDialog<QFileDialog> dialog(m_parent.data(), QStringLiteral("Choose a picture to mark up"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("Pictures (*.png *.jpg *.jpeg *.heic *.heif *.tif *.tiff *.gif *.bmp *.webp)"));
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
    if (!dialog.run() || dialog->selectedUrls().isEmpty())
        return std::nullopt;
    return dialog->selectedUrls().first();
}

std::optional<EditorPanels::SaveChoice> DialogPanels::chooseSaveTarget(const QString& name, const QString& folder,
                                                                       ExportFormat selected)
{
    ToolKit::ModalDialog<QFileDialog> holder(m_parent.data());
    QFileDialog& dialog = *holder.get();
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt's own dialog: the desktop's cannot carry the format chooser.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The allowed type and the typed name's extension follow the chosen format.
    const auto allow = [&dialog](ExportFormat format) {
        dialog.setNameFilter(filterFor(format));
        dialog.setDefaultSuffix(ExportFormats::fileExtension(format));
        // Only the last suffix is exchanged: from "a.b.png" the base is "a.b". A name such as
        // ".png" has an empty base and is left as it is.
        const QStringList chosen = dialog.selectedFiles();
        if (!chosen.isEmpty()) {
            const QFileInfo info(chosen.first());
            if (!info.completeBaseName().isEmpty())
                dialog.selectFile(info.completeBaseName() + u'.' + ExportFormats::fileExtension(format));
        }
    };
    // Building the picker doesn't call allow, hence the explicit call further down for the
    // starting format.
    auto* picker = new FormatPicker(selected, allow, &dialog);
    // Row rowCount() is the first free one, so the picker goes below the dialog's own widgets
    // across all columns.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(picker, grid->rowCount(), 0, 1, grid->columnCount());
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    allow(selected);
    // Comes after allow, which may itself select a name; the suggested one has to win.
    dialog.selectFile(name + u'.' + ExportFormats::fileExtension(selected));
    // The dialog may be gone after the wait: only the holder is asked then.
    if (!holder.run() || holder->selectedUrls().isEmpty())
        return std::nullopt;
    return SaveChoice{holder->selectedUrls().first(), picker->selected()};
}

bool DialogPanels::chooseAnotherName(const QString& message, const QString& informative)
{
    ToolKit::ModalDialog<QMessageBox> box(m_parent.data());
    box->setText(message);
    box->setInformativeText(informative);
    QPushButton* another = box->addButton(QStringLiteral("Choose Another Name"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.exec();
    // isAlive is tested first, because clickedButton would otherwise be read from a dialog that is
    // gone.
    return box.isAlive() && box->clickedButton() == another;
}

} // namespace Inkwen
