#pragma once

#include "Kadrel/Model/FilePanels.h"

#include <QPointer>
#include <QWidget>

namespace Kadrel {

// The open and save panels on screen, over the given window and owned by
// it: a window that goes away ends the panel as cancelled.
class DialogPanels : public FilePanels {
public:
    explicit DialogPanels(QWidget* window = nullptr) : m_window(window) {}

    std::optional<QUrl> chooseScreenshot() override;
    std::optional<SaveTarget> chooseSaveTarget(const QString& suggestedName, ExportFormat initial) override;
    std::optional<QColor> chooseColour(const QColor& initial) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace Kadrel
