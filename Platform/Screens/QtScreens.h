#pragma once

#include "Platform/Screens/Screens.h"

namespace Platform {

// The screens Qt knows, and the pointer as QCursor reports it.
class QtScreens : public Screens {
public:
    QList<Screen> all() const override;
    std::optional<Screen> main() const override;
    QPointF pointer() const override;

    static Screen describe(QScreen* screen);
};

} // namespace Platform
