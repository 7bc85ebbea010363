#pragma once

#include "Inkwen/Editor/EditorPanels.h"

#include <QPointer>
#include <QWidget>

namespace Inkwen {

// The open and save panels and the original-file alert as Qt dialogs over a
// window. The save panel carries the format chooser ("PNG (sharpest)",
// "JPEG (smaller file)") as its file type list.
class DialogPanels : public EditorPanels {
public:
    explicit DialogPanels(QWidget* parent) : m_parent(parent) {}

    std::optional<QUrl> chooseFile(const QStringList& types) override;
    std::optional<SaveChoice> chooseSaveTarget(const QString& name, const QString& folder, ExportFormat selected) override;
    bool chooseAnotherName(const QString& message, const QString& informative) override;

    // "PNG (sharpest) (*.png)", "JPEG (smaller file) (*.jpg *.jpeg)".
    static QString filterFor(ExportFormat format);

private:
    QPointer<QWidget> m_parent;
};

} // namespace Inkwen
