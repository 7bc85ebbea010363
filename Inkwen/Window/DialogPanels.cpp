#include "Inkwen/Window/DialogPanels.h"

#include <QFileDialog>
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
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList filters{filterFor(ExportFormat::png), filterFor(ExportFormat::jpeg)};
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filterFor(selected));
    dialog.setDefaultSuffix(ExportFormats::fileExtension(selected));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter.startsWith(u"JPEG") ? QStringLiteral("jpg") : QStringLiteral("png"));
    });
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    dialog.selectFile(name + u'.' + ExportFormats::fileExtension(selected));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty())
        return std::nullopt;
    const ExportFormat format = dialog.selectedNameFilter().startsWith(u"JPEG") ? ExportFormat::jpeg : ExportFormat::png;
    return SaveChoice{dialog.selectedUrls().first(), format};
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
