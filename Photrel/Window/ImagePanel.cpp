#include "Photrel/Window/ImagePanel.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace Photrel {

ImagePanel::ImagePanel(QWidget* parent) : QFileDialog(parent, QStringLiteral("Choose images, or folders of images, to convert"))
{
    // The desktop's own dialogs choose files or folders, never both at once.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFiles);
    setLabelText(QFileDialog::Accept, QStringLiteral("Add"));
    setNameFilter(QStringLiteral("Images (*.jpg *.jpeg *.png *.heic *.heif *.avif *.webp *.tif *.tiff *.gif *.bmp)"));
    // The dialog names its button "Open" while a folder is selected; here a
    // selected folder is added like a file. Every selection change passes
    // through the name field, after the dialog's own handling.
    if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(name, &QLineEdit::textChanged, this,
                [this] { setLabelText(QFileDialog::Accept, QStringLiteral("Add")); });
}

QAbstractButton* ImagePanel::addButton() const
{
    const auto* box = findChild<QDialogButtonBox*>();
    return box ? box->button(QDialogButtonBox::Open) : nullptr;
}

void ImagePanel::accept()
{
    const QStringList chosen = selectedFiles();
    const bool allThere = !chosen.isEmpty()
                       && std::all_of(chosen.begin(), chosen.end(), [](const QString& path) { return QFileInfo::exists(path); });
    // Anything else (a typed name that isn't there) is the dialog's to answer.
    if (!allThere) {
        QFileDialog::accept();
        return;
    }
    QDialog::accept();
}

} // namespace Photrel
