#pragma once

#include <QImage>
#include <QString>

namespace Platform {

enum class CaptureMode { area, window, screen };

// How a capture ended: with a picture, cancelled by the user, or failed with
// a message for the user.
struct CaptureOutcome {
    enum class Kind { captured, cancelled, failed };

    Kind kind = Kind::cancelled;
    QImage picture;
    QString message;

    static CaptureOutcome captured(const QImage& picture) { return {Kind::captured, picture, {}}; }
    static CaptureOutcome cancelled() { return {Kind::cancelled, {}, {}}; }
    static CaptureOutcome failed(const QString& message) { return {Kind::failed, {}, message}; }
};

} // namespace Platform
