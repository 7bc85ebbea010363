#pragma once

// Helpers for checks that run in a fresh copy of the test program (gtest's
// "threadsafe" death tests), where what a process has loaded can be seen.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace TestSupport {

// Whether a library whose file name starts with `stem` is mapped into this process.
inline bool mappedLibrary(const QString& stem)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains(QByteArray("/") + stem.toUtf8());
}

// Ends the fresh process: status 0 when every step held, else 1 with the
// first step that did not on stderr, where gtest shows it.
[[noreturn]] inline void endFreshProcess(const QString& failure = {})
{
    if (!failure.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(failure));
    std::fflush(stderr);
    std::_Exit(failure.isEmpty() ? 0 : 1);
}

} // namespace TestSupport
