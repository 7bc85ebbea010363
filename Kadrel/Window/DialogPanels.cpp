#include "Kadrel/Window/DialogPanels.h"

#include "Kadrel/Window/SavePanel.h"

#include <QColorDialog>
#include <QFileDialog>

namespace Kadrel {

std::optional<QUrl> DialogPanels::chooseScreenshot()
{
    QFileDialog panel(m_window, QStringLiteral("Choose a screenshot to frame"));
    panel.setFileMode(QFileDialog::ExistingFile);
    panel.setNameFilter(QStringLiteral("Screenshots (*.png *.jpg *.jpeg *.heic *.heif *.tif *.tiff)"));
    panel.setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
    if (panel.exec() != QDialog::Accepted || panel.selectedUrls().isEmpty())
        return std::nullopt;
    return panel.selectedUrls().first();
}

std::optional<FilePanels::SaveTarget> DialogPanels::chooseSaveTarget(const QString& suggestedName, ExportFormat initial)
{
    SavePanel panel(suggestedName, initial, m_window);
    if (panel.exec() != QDialog::Accepted || panel.selectedUrls().isEmpty())
        return std::nullopt;
    return SaveTarget{panel.selectedUrls().first(), panel.format()};
}

std::optional<QColor> DialogPanels::chooseColour(const QColor& initial)
{
    const QColor picked = QColorDialog::getColor(initial, m_window, QStringLiteral("Pick any colour"));
    if (!picked.isValid())
        return std::nullopt;
    return picked;
}

} // namespace Kadrel
