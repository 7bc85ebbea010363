#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace Relabo {

// The modal panel in which the user picks files to add.
struct OpenPanel {
    // The chosen files, or none when the user cancelled.
    static std::optional<QList<QUrl>> choose(const QString& prompt, const QString& message);
};

} // namespace Relabo
