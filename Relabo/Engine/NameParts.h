#pragma once

#include <QString>

namespace Relabo {

// A file name cut in two while rules work on it.
struct NameParts {
    QString stem;  // everything before the extension (the whole name when there is none)
    QString ext;   // the extension without its full stop; empty when there is none

    QString name() const { return ext.isEmpty() ? stem : stem + QLatin1Char('.') + ext; }

    friend bool operator==(const NameParts&, const NameParts&) = default;
};

} // namespace Relabo
