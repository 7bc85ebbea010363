#pragma once

#include "Platform/Pasteboard/DropAnswer.h"

#include <QList>

namespace Platform {

// A stand-in that keeps what the window told, in order, for a test to read.
class MemoryDropAnswer : public DropAnswer {
public:
    void tell(const QWidget&, bool takes) override { told.append(takes); }

    QList<bool> told;
};

} // namespace Platform
