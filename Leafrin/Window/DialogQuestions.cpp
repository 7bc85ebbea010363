/*
 * Puts the model's questions to the user as modal dialogs. Each question builds a new dialog over
 * the current window, sets it up, runs it and returns the answer; cancelling gives an empty list,
 * no value or false, depending on the question. The file questions take their name filters from
 * type identifiers, which patterns() turns into wildcards.
 */
#include "Leafrin/Window/DialogQuestions.h"

#include "Leafrin/Window/PasswordDialog.h"
#include "Platform/Files/FileTypes.h"
#include "ToolKit/Dialogs/ModalDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace Leafrin {

namespace {

// Extensions "jpg" and "jpeg" give "*.jpg *.jpeg", the space-separated form that Qt expects inside
// a filter's brackets.
QString patterns(const QStringList& types)
{
    QStringList all;
    for (const QString& type : types)
        for (const QString& extension : Platform::FileTypes::extensions(type))
            all.append(QStringLiteral("*.") + extension);
    return all.join(u' ');
}

// Used for both the mixed file filter and the signature picture, so a type added here is offered
// in both.
const QStringList pictureTypes = {
    QStringLiteral("public.jpeg"), QStringLiteral("public.png"), QStringLiteral("public.heic"),
    QStringLiteral("public.heif-standard"), QStringLiteral("public.avif"), QStringLiteral("org.webmproject.webp"),
    QStringLiteral("public.tiff"), QStringLiteral("com.compuserve.gif"), QStringLiteral("com.microsoft.bmp")};

} // namespace

// Keeps a function instead of a widget, because the window may be made, closed and made again
// during this object's life.
DialogQuestions::DialogQuestions(std::function<QWidget*()> window) : m_window(std::move(window)) {}

QStringList DialogQuestions::filters(bool images)
{
    QStringList filters{QStringLiteral("PDF (%1)").arg(patterns({QStringLiteral("com.adobe.pdf")}))};
    // The mixed filter goes in front because the file dialog starts with the first one; the plain
    // PDF filter stays as the second choice.
    if (images)
        filters.prepend(QStringLiteral("PDFs and pictures (%1 %2)")
                            .arg(patterns({QStringLiteral("com.adobe.pdf")}), patterns(pictureTypes)));
    return filters;
}

QList<QUrl> DialogQuestions::askForFiles(bool multiple, bool images)
{
    ToolKit::ModalDialog<QFileDialog> dialog(window());
    dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setNameFilters(filters(images));
    if (!dialog.run())
        return {};
    QList<QUrl> chosen = dialog->selectedUrls();
    // Holds the promise of a single file even if the dialog hands back more.
    if (!multiple && chosen.size() > 1)
        chosen = {chosen.first()};
    return chosen;
}

std::optional<QUrl> DialogQuestions::askForFolder(const std::optional<QUrl>& start, const QString& message)
{
    ToolKit::ModalDialog<QFileDialog> dialog(window(), message);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Save Here"));
    // The start is taken as a file and its parent folder is opened: "/docs/a/report.pdf" opens
    // "/docs/a". A folder given here would open the folder above it.
    if (start)
        dialog->setDirectory(QFileInfo(start->toLocalFile()).absolutePath());
    // The selection is read only after run() succeeds, and an empty one counts as cancelled, so
    // first() always has an element.
    if (!dialog.run() || dialog->selectedUrls().isEmpty())
        return std::nullopt;
    return dialog->selectedUrls().first();
}

std::optional<QUrl> DialogQuestions::askForSignaturePicture()
{
    ToolKit::ModalDialog<QFileDialog> dialog(
        window(), QStringLiteral("Choose a picture of your signature. A photo of it on white paper works."));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters({QStringLiteral("Pictures (%1)").arg(patterns(pictureTypes))});
    if (!dialog.run() || dialog->selectedUrls().isEmpty())
        return std::nullopt;
    return dialog->selectedUrls().first();
}

std::optional<QString> DialogQuestions::askForPassword(const QString& fileName, bool retry)
{
    ToolKit::ModalDialog<PasswordDialog> dialog(fileName, retry, window());
    // No value means the user cancelled, which the caller can tell apart from whatever text was
    // entered.
    if (!dialog.run())
        return std::nullopt;
    return dialog->password();
}

std::optional<QUrl> DialogQuestions::showSavePanel(const QString& name, const std::optional<QString>& folder)
{
    ToolKit::ModalDialog<QFileDialog> dialog(window());
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(filters(false));
    // A name typed without an extension gets one: "report" becomes "report.pdf".
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    // Set before the name is selected, so that the bare name is taken as a file in this folder.
    if (folder)
        dialog->setDirectory(*folder);
    dialog->selectFile(name);
    if (!dialog.run() || dialog->selectedUrls().isEmpty())
        return std::nullopt;
    return dialog->selectedUrls().first();
}

bool DialogQuestions::askToChooseAgain(const QString& fileName)
{
    ToolKit::ModalDialog<QMessageBox> box(window());
    box->setIcon(QMessageBox::Warning);
    box->setText(QStringLiteral("That would replace the original"));
    box->setInformativeText(replaceOriginalText(fileName));
    auto* again = box->addButton(QStringLiteral("Choose Again"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Pressing Enter chooses again, so replacing nothing and asking once more is the easy answer.
    box->setDefaultButton(again);
    box.exec();
    // isAlive() comes first so that a box that went away during the wait is not read. Only a click
    // on "Choose Again" gives true; Cancel and Escape give false.
    return box.isAlive() && box->clickedButton() == again;
}

} // namespace Leafrin
