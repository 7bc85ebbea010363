/*
 * Asks for a file, a save target or a colour in modal dialogs over m_window, or over no window
 * when that is null or gone. Each method blocks in run() and gives nullopt unless the user
 * accepted a usable choice, so callers need to test for one case only.
 */
#include "Kadrel/Window/DialogPanels.h"

#include "Kadrel/Window/SavePanel.h"
#include "ToolKit/Dialogs/ModalDialog.h"

#include <QColorDialog>
#include <QFileDialog>

namespace Kadrel {

std::optional<QUrl> DialogPanels::chooseScreenshot()
{
    ToolKit::ModalDialog<QFileDialog> panel(m_window.data(), QStringLiteral("Choose a screenshot to frame"));
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setNameFilter(QStringLiteral("Screenshots (*.png *.jpg *.jpeg *.heic *.heif *.tif *.tiff)"));
    panel->setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
    if (!panel.run() || panel->selectedUrls().isEmpty())
        return std::nullopt;
    return panel->selectedUrls().first();
}

std::optional<FilePanels::SaveTarget> DialogPanels::chooseSaveTarget(const QString& suggestedName, ExportFormat initial)
{
    ToolKit::ModalDialog<SavePanel> panel(suggestedName, initial, m_window.data());
    if (!panel.run() || panel->selectedUrls().isEmpty())
        return std::nullopt;
    // The format comes from the panel's picker, not from the file name, and is read while the
    // panel still exists.
    return SaveTarget{panel->selectedUrls().first(), panel->format()};
}

std::optional<QColor> DialogPanels::chooseColour(const QColor& initial)
{
    ToolKit::ModalDialog<QColorDialog> panel(initial, m_window.data());
    panel->setWindowTitle(QStringLiteral("Pick any colour"));
    // An accepted dialog can still hold an invalid colour, which counts as no choice.
    if (!panel.run() || !panel->selectedColor().isValid())
        return std::nullopt;
    return panel->selectedColor();
}

} // namespace Kadrel
