#pragma once

#include "Loopra/Model/ExportFormat.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace Loopra {

// A finished export as the result card shows it.
struct ExportOutcome {
    QUrl url;                // where the file was put
    ExportFormat format = ExportFormat::gif;
    qint64 bytes = 0;        // the size of the file at url
    int width = 0;
    int height = 0;
    QString detail;          // "45 frames · 3.0 s", "H.264 · 1:15.50"

    friend bool operator==(const ExportOutcome&, const ExportOutcome&) = default;
};

// Where the editor's export run is.
struct ExportState {
    enum class Case { running, done, failed, idle };

    Case which = Case::idle;
    double progress = 0;                  // running
    std::optional<ExportOutcome> outcome; // done
    QString message;                      // failed

    static ExportState running(double progress) { return {Case::running, progress, std::nullopt, {}}; }
    static ExportState done(ExportOutcome outcome) { return {Case::done, 0, std::move(outcome), {}}; }
    static ExportState failed(QString message) { return {Case::failed, 0, std::nullopt, std::move(message)}; }
    static ExportState idle() { return {}; }

    bool isRunning() const { return which == Case::running; }

    friend bool operator==(const ExportState&, const ExportState&) = default;
};

} // namespace Loopra
