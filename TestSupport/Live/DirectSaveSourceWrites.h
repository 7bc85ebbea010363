#pragma once

// What the direct-save source (DirectSaveSource.cpp) writes where the drop
// target said, and the lines it prints: a file written new, written over or
// finished through an open file, a set of small files, a chain of folders,
// and an extractor it runs as an archive manager does. Lines are printed
// whole from any thread.
#include <QByteArray>
#include <QString>

namespace TestSupport {

struct DirectSaveSourceWrites {
    // Prints the line and flushes it.
    static void say(const QByteArray& line);
    // The bytes from the offset on, at most count: the content repeated.
    static QByteArray repeated(const QByteArray& content, qint64 offset, qint64 count);
    // Writes the bytes at the path only when nothing is there.
    static bool writeNew(const QByteArray& path, const QByteArray& bytes);
    // Writes the bytes into the file that is there, from its start.
    static bool writeOver(const QByteArray& path, const QByteArray& bytes);
    // Writes the bytes where the open file is and closes it.
    static bool finishOpen(int fd, const QByteArray& bytes);
    // Writes a set of small files of the count into the folder, from the
    // first one on ("wrote set <count>"); whether all went in.
    static bool writeSet(const QString& folder, int count, int first = 1);
    // Writes the bytes under the name at the end of a chain of folders "d"
    // of the depth made in the folder, through descriptors however deep;
    // whether all went in.
    static bool writeDeep(const QString& folder, int depth, const QByteArray& name, const QByteArray& bytes);
    // Runs the script with the folder as its argument, as an archive
    // manager runs its extractor, and says how it ended once it has
    // ("extracted <status>"), from a thread of its own so the drag goes on
    // meanwhile.
    static void runExtractor(const QByteArray& script, const QByteArray& folder);
};

} // namespace TestSupport
