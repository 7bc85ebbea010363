#pragma once

// A failed check shows a list of texts as its texts, not as the bytes of
// each one.
#include <QStringList>

#include <ostream>

inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '[' << texts.join(QStringLiteral(" | ")).toStdString() << ']';
}
