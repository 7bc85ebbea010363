#pragma once

#include "Platform/Screens/Screens.h"

namespace Platform {

// Screens and a pointer that tests set by hand.
class MemoryScreens : public Screens {
public:
    QList<Screen> all() const override { return screens; }
    std::optional<Screen> main() const override
    {
        if (mainIndex && *mainIndex >= 0 && *mainIndex < screens.size())
            return screens.at(*mainIndex);
        return std::nullopt;
    }
    QPointF pointer() const override { return at; }

    QList<Screen> screens;
    std::optional<int> mainIndex = 0;
    QPointF at;
};

} // namespace Platform
