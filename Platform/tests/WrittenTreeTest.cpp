// What an unzip and a tree copy note of a folder they write is what they
// wrote, entry by entry as they wrote it: a file another program writes into
// that folder while they are still at work is not among it, so the folder
// with that file is told from the folder as they wrote it. Without the other
// program, the folder stands as written.
#include "Platform/Archive/Archive.h"
#include "Platform/Files/FileCopy.h"
#include "Platform/Files/OpenFolder.h"
#include "Platform/Files/WrittenTree.h"
#include "TestSupport/DrawnZip.h"
#include "TestSupport/FileBytes.h"
#include "TestSupport/WritingProgram.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <sys/stat.h>

using Platform::WrittenTree;

namespace {

// The folder's own entry, as a publish notes it once the folder has its name.
bool noteTop(WrittenTree& tree, const QString& folder)
{
    struct stat seen {};
    if (::lstat(QFile::encodeName(folder).constData(), &seen) != 0)
        return false;
    tree.note(QByteArray(), seen);
    return true;
}

std::string standingOf(const WrittenTree& tree, const QString& folder)
{
    QByteArray name;
    const Platform::OpenFolder above = Platform::OpenFolder::holding(QFile::encodeName(folder), &name);
    if (!above.isOpen())
        return "(its folder can't be opened)";
    switch (tree.standing(above.fd(), name)) {
    case WrittenTree::Standing::written:
        return "written";
    case WrittenTree::Standing::changed:
        return "changed";
    case WrittenTree::Standing::gone:
        return "gone";
    }
    return "?";
}

} // namespace

TEST(WrittenTree, WhatAnotherProgramWritesIntoAFolderWhileItIsWrittenIsNotNoted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Three files, two of them in a folder, each in pieces of its own.
    const QString zip = dir.filePath(QStringLiteral("three.zip"));
    const QByteArray piece(256 * 1024, 'o');
    ASSERT_TRUE(TestSupport::writeZip(zip, {{QStringLiteral("a.txt"), piece},
                                            {QStringLiteral("inner/"), {}, false, true},
                                            {QStringLiteral("inner/b.txt"), piece},
                                            {QStringLiteral("inner/c.txt"), piece}}));
    const QString original = dir.filePath(QStringLiteral("box"));
    ASSERT_TRUE(QDir().mkpath(original + QStringLiteral("/inner")));
    for (const char* name : {"a.txt", "inner/b.txt", "inner/c.txt"})
        ASSERT_TRUE(TestSupport::writeFile(original + u'/' + QLatin1String(name), piece));

    // Each writes into `folder`, asking `between` as it goes; what it noted.
    using Write = std::function<bool(const QString& folder, const std::function<void()>& between, WrittenTree* noted)>;
    const struct {
        const char* name;
        Write write;
    } writers[] = {
        {"an unzip",
         [&](const QString& folder, const std::function<void()>& between, WrittenTree* noted) {
             QString error;
             return QDir().mkdir(folder)
                    && Platform::Archive::unzip(zip, folder, &error, {}, [&] { between(); return false; }, noted);
         }},
        {"a tree copy",
         [&](const QString& folder, const std::function<void()>& between, WrittenTree* noted) {
             const auto stop = [&](const QString&) {
                 between();
                 return false;
             };
             return Platform::FileCopy::tree(QFile::encodeName(original), QFile::encodeName(folder), stop, nullptr,
                                             noted)
                        .error
                    == 0;
         }},
    };
    for (const auto& writer : writers) {
        for (const bool another : {false, true}) {
            SCOPED_TRACE(std::string(writer.name) + (another ? ", another program writing" : ", alone"));
            const QString folder = dir.filePath(QStringLiteral("out"));
            TestSupport::WritingProgram other;
            int asked = 0;
            bool wrote = false;
            // Once the writer is at work in the folder (it is there, and the
            // writer asks again), the other program writes into it.
            const auto between = [&] {
                if (another && !wrote && ++asked >= 2 && QFileInfo::exists(folder))
                    wrote = other.writeInto(folder, 1);
            };
            WrittenTree noted;
            ASSERT_TRUE(writer.write(folder, between, &noted));
            ASSERT_EQ(wrote, another) << "the other program did not write while the folder was written";
            ASSERT_TRUE(noteTop(noted, folder));

            EXPECT_EQ(noted.size(), 5) << "the folder, a.txt, inner, inner/b.txt and inner/c.txt";
            EXPECT_EQ(TestSupport::readFile(folder + QStringLiteral("/theirs 0.txt")), another ? "theirs 0\n" : "");
            EXPECT_EQ(standingOf(noted, folder), another ? "changed" : "written");
            QDir(folder).removeRecursively();
        }
    }
}
