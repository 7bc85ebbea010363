#pragma once

#include <QString>

#include <optional>

namespace Loopra {

// Puts a finished file at its destination, replacing what is there in one
// step: a rename when both lie on one file system, else a copy beside the
// destination renamed onto it. The old file stays until the new one is
// whole. Answers the error's words when it could not be done.
std::optional<QString> moveIntoPlace(const QString& source, const QString& destination);

} // namespace Loopra
