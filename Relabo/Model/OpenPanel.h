#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

class QWidget;

namespace Relabo {

// The modal panel in which the user picks files to add.
struct OpenPanel {
    // The chosen files, or none when the user cancelled. The panel belongs to
    // `parent` when given: a window that goes away ends it as cancelled.
    static std::optional<QList<QUrl>> choose(const QString& prompt, const QString& message, QWidget* parent = nullptr);
    // The panel of "Add Files…" and the list's buttons.
    static std::optional<QList<QUrl>> chooseToRename(QWidget* parent = nullptr);
};

} // namespace Relabo
