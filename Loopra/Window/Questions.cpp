#include "Loopra/Window/Questions.h"

#include "Loopra/LoopraTool.h"

#include "ToolKit/Dialogs/ModalDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace Loopra {

namespace {

QString formatWord(ExportFormat format) { return format == ExportFormat::mp4 ? QStringLiteral("MP4") : QStringLiteral("GIF"); }

bool sameFile(const QString& a, const QString& b)
{
    const QString left = QFileInfo(a).canonicalFilePath();
    return !left.isEmpty() && left == QFileInfo(b).canonicalFilePath();
}

} // namespace

QString Questions::quitTitle() { return LoopraTool::info().name + QStringLiteral(" is still exporting"); }

QString Questions::quitText(ExportFormat format)
{
    return QStringLiteral("If you quit now, the ") + formatWord(format) + QStringLiteral(" being made is thrown away.");
}

std::optional<QUrl> DialogQuestions::chooseVideo(QWidget* parent)
{
    ToolKit::ModalDialog<QFileDialog> dialog(parent, QStringLiteral("Choose a video to trim and convert"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
    dialog->setNameFilter(QStringLiteral("Videos (*.mov *.mp4 *.m4v *.mkv *.webm *.avi)"));
    m_open = dialog.get();
    if (!dialog.run() || dialog->selectedUrls().isEmpty())
        return std::nullopt;
    return dialog->selectedUrls().first();
}

std::optional<QUrl> DialogQuestions::chooseExportPlace(QWidget* parent, ExportFormat format, const QString& suggestedName,
                                                       const QString& original)
{
    const QString extension = format == ExportFormat::mp4 ? QStringLiteral("mp4") : QStringLiteral("gif");
    QString name = suggestedName;
    for (;;) {
        ToolKit::ModalDialog<QFileDialog> dialog(parent, QStringLiteral("Choose where to save the ") + formatWord(format));
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Export"));
        dialog->setNameFilter(formatWord(format) + QStringLiteral(" (*.") + extension + QStringLiteral(")"));
        dialog->setDefaultSuffix(extension);
        dialog->selectFile(name);
        m_open = dialog.get();
        if (!dialog.run() || dialog->selectedUrls().isEmpty())
            return std::nullopt;
        const QUrl chosen = dialog->selectedUrls().first();
        if (!sameFile(chosen.toLocalFile(), original))
            return chosen;
        // The clip's own file would be lost: ask again.
        ToolKit::ModalDialog<QMessageBox> box(QMessageBox::Warning, QStringLiteral("That would replace the original"),
                                              QStringLiteral("That would replace the original"), QMessageBox::NoButton,
                                              parent);
        box->setInformativeText(QStringLiteral("Choose a different name or folder."));
        QPushButton* again = box->addButton(QStringLiteral("Choose Again"), QMessageBox::AcceptRole);
        box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        m_open = box.get();
        box.exec();
        if (!box.isAlive() || box->clickedButton() != again)
            return std::nullopt;
        name = QFileInfo(chosen.toLocalFile()).fileName();
    }
}

bool DialogQuestions::confirmQuit(QWidget* parent, ExportFormat format)
{
    ToolKit::ModalDialog<QMessageBox> box(QMessageBox::Warning, quitTitle(), quitTitle(), QMessageBox::NoButton, parent);
    box->setInformativeText(quitText(format));
    box->addButton(QStringLiteral("Keep Exporting"), QMessageBox::RejectRole);
    QPushButton* quit = box->addButton(QStringLiteral("Quit"), QMessageBox::AcceptRole);
    m_open = box.get();
    box.exec();
    return box.isAlive() && box->clickedButton() == quit;
}

void DialogQuestions::endOpenQuestion()
{
    if (m_open)
        m_open->reject();
}

std::optional<QUrl> ScriptedQuestions::chooseVideo(QWidget* parent)
{
    asked.append(QStringLiteral("video"));
    parents.append(parent);
    return videoAnswer;
}

std::optional<QUrl> ScriptedQuestions::chooseExportPlace(QWidget* parent, ExportFormat, const QString& suggestedName,
                                                         const QString& original)
{
    asked.append(QStringLiteral("place ") + suggestedName);
    parents.append(parent);
    if (placeAnswer && sameFile(placeAnswer->toLocalFile(), original))
        return std::nullopt;
    return placeAnswer;
}

bool ScriptedQuestions::confirmQuit(QWidget* parent, ExportFormat format)
{
    asked.append(QStringLiteral("quit ") + quitText(format));
    parents.append(parent);
    return quitAnswer;
}

} // namespace Loopra
