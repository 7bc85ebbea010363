#pragma once

// Files under pictures' names that are too short to hold any picture's
// header: no bytes at all, and the first bytes of each format's own start.
// libvips must never be handed one: a file of no bytes, given to it by
// descriptor, made it fail an assertion and end the whole program.
#include "TestSupport/ChildRun.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <functional>
#include <string>

namespace TestSupport {

struct ShortFile {
    QString name;
    QByteArray bytes;
};

inline QList<ShortFile> tooShortPictures()
{
    using namespace Qt::StringLiterals;
    return {
        {u"empty.jpg"_s, {}},
        {u"empty.png"_s, {}},
        {u"empty.heic"_s, {}},
        {u"jpeg start.jpg"_s, "\xFF\xD8\xFF\xE0"_ba},
        {u"png signature.png"_s, "\x89PNG\r\n\x1A\n"_ba},
        {u"gif signature.gif"_s, "GIF89a"_ba},
        {u"tiff header.tif"_s, QByteArray("II*\0\x08\0\0\0", 8)},
        {u"webp start.webp"_s, QByteArray("RIFF\x04\0\0\0WEBP", 12)},
        {u"heic start.heic"_s, QByteArray("\0\0\0\x18" "ftypheic", 12)},
        {u"avif start.avif"_s, QByteArray("\0\0\0\x18" "ftypavif", 12)},
        {u"bmp start.bmp"_s, QByteArray("BM\0\0\0\0", 6)},
        {u"svg start.svg"_s, "<svg "_ba},
    };
}

// Writes every one into the folder; false when one could not be written.
inline bool writeTooShortPictures(const QString& folder)
{
    for (const ShortFile& file : tooShortPictures()) {
        QFile out(QDir(folder).filePath(file.name));
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size())
            return false;
    }
    return true;
}

// Runs the step in a fresh copy of the test program, which starts libvips
// the way a running program meets such a file first, and gives its answer,
// or how the copy ended when it ended before answering (or within bound).
inline std::string answerOfAFreshProgram(const std::function<std::string()>& step,
                                         std::chrono::seconds bound = std::chrono::seconds(30))
{
    const ChildOutcome outcome = runInChild(step, {}, bound);
    if (outcome.signal != 0)
        return "the program ended by signal " + std::to_string(outcome.signal);
    if (!outcome.exited)
        return "the program did not end";
    return outcome.answer;
}

} // namespace TestSupport
