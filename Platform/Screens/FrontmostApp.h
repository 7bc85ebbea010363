#pragma once

#include <QString>
#include <optional>

namespace Platform {

// The application the user works in at the moment.
class FrontmostApp {
public:
    struct App {
        QString identifier;  // stable: what muting remembers
        QString name;        // for people

        friend bool operator==(const App&, const App&) = default;
    };

    virtual ~FrontmostApp() = default;

    // None when the desktop does not say.
    virtual std::optional<App> current() const = 0;
};

} // namespace Platform
