#pragma once

#include "Platform/Pdf/PdfDocument.h"

#include <QByteArray>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace Leafrin {

// One opened PDF of the workbench. Documents are compared by id: every load
// gets a new one, so late results of background work can be matched.
struct LoadedPdf {
    QUuid id = QUuid::createUuid();
    QUrl url;
    QByteArray data;               // the file's bytes exactly as read
    Platform::PdfDocument document;  // made from data, already unlocked
    std::optional<QString> password; // kept so the bytes can be opened again

    // "12 pages · 1.4 MB"
    QString summary() const;
};

} // namespace Leafrin
