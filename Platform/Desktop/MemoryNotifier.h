#pragma once

#include "Platform/Desktop/Notifier.h"

#include <QList>
#include <utility>

namespace Platform {

// Keeps the notes it is given, for tests.
class MemoryNotifier : public Notifier {
public:
    bool notify(const QString& title, const QString& text) override
    {
        notes.append({title, text});
        return true;
    }

    QList<std::pair<QString, QString>> notes;
};

} // namespace Platform
