#pragma once

#include "Inkwen/Export/ExportFormat.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace Inkwen {

// The editor's modal questions: the open panel, the save panel with its
// format choice, and the alert when the opened file itself is chosen. The
// window supplies dialogs; tests supply scripted answers.
class EditorPanels {
public:
    virtual ~EditorPanels() = default;

    // A picture file to open, or none when cancelled.
    virtual std::optional<QUrl> chooseFile(const QStringList& types) = 0;

    struct SaveChoice {
        QUrl url;
        ExportFormat format = ExportFormat::png;
    };
    // Where to save a copy, proposing a name, a folder (empty: the panel's
    // own choice) and the format chosen last; none when cancelled.
    virtual std::optional<SaveChoice> chooseSaveTarget(const QString& name, const QString& folder,
                                                       ExportFormat selected) = 0;

    // The alert when the opened file was chosen: true for "Choose Another Name".
    virtual bool chooseAnotherName(const QString& message, const QString& informative) = 0;
};

} // namespace Inkwen
