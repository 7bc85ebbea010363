#pragma once

#include "Platform/Files/Leftover.h"
#include "Platform/Files/Paths.h"

#include <QDir>

// The run's Downloads and bin are one pair of folders for every test of the
// program (they live in the run's own home): what a job makes from a promised
// file goes to Downloads, and undo moves what a job made to the bin. A test
// that lets them be filled empties them when it ends, pass or fail, so the
// names it took are free and the bin is empty for the next test, whatever
// the order.
struct RunFolders {
    static void empty()
    {
        const QString home = QDir::homePath() + u'/';
        for (const QString& folder : {Platform::Paths::downloads(), Platform::Paths::dataHome() + QStringLiteral("/Trash")}) {
            // Never the home itself, where Downloads falls back when it cannot be written.
            // By the bytes of its names: one that is not UTF-8 is out of QDir's reach.
            if (folder.startsWith(home) && QDir::cleanPath(folder) != QDir::cleanPath(home))
                Platform::Leftover::remove(folder);
        }
    }
};
