#pragma once

#include <QLoggingCategory>

namespace Holdra {

// Where the shelf says what went wrong with its folder on disk: the shelf
// works on, so these are for the program's log, not the panel.
Q_DECLARE_LOGGING_CATEGORY(shelfLog)

} // namespace Holdra
