#pragma once

#include <QString>

namespace Platform {

// Tells the user something in passing, outside the program's own windows.
class Notifier {
public:
    virtual ~Notifier() = default;

    // Sends the note without waiting for it to show; false when it could not
    // even be sent (a delivery that fails later is reported by the notifier).
    virtual bool notify(const QString& title, const QString& text) = 0;
};

} // namespace Platform
