// A disk can lose what it was given without an error. A vfat image served
// by fusefat keeps a renamed folder but not what it holds, and a move or a
// copy to another disk writes under a hidden name and then renames: the
// shelf's move of a folder there must leave the original whole and say it
// failed, its copy must not say "Copied", and a single file, which the disk
// keeps through a rename, still moves and copies whole.
#include "ChipJobsDesk.h"

#include "Platform/Files/Leftover.h"

#include "TestSupport/OwnMounts.h"

#include <string>

namespace {

using ChipMovesLandTest = ChipJobsDesk;

// Every entry below a folder with its bytes ("path=bytes", folders end in
// "/"), in name order: what the user would find there.
QStringList heldBelow(const QString& folder)
{
    QStringList held;
    for (const QString& path : TestFiles::treeOf(folder))
        held << (path.endsWith(u'/') ? path : path + u'=' + QString::fromLatin1(TestFiles::read(folder + u'/' + path)));
    return held;
}

// What a job said: its title, or its failure.
std::string saidBy(const std::function<FileJobResult()>& job)
{
    try {
        return "done: " + job().summary.toStdString();
    } catch (const FileJobError& error) {
        return "failed: " + error.message().toStdString();
    }
}

} // namespace

TEST_F(ChipMovesLandTest, AFolderTheDiskLosesOnItsRenameIsNeitherMovedNorCopiedAndAFileIsBoth)
{
    const QString image = at("stick.img");
    const QString disk = at("Stick");
    ASSERT_TRUE(QDir().mkpath(disk));
    {
        QFile made(image);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly) && made.resize(32 << 20));
    }
    context.places[1].folder = FileJobPlace::folderUrl(disk);
    // Photos/ with files at two depths, and a file of its own.
    for (const QString& name : {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("2023/c.txt"),
                                QStringLiteral("2023/Trip/d.txt")})
        file("work/Photos/" + name, "photo " + name.toUtf8());
    const QUrl photos = folder("work/Photos");
    const QUrl report = file("work/Report.txt", "report");
    const QStringList original = heldBelow(at("work/Photos"));
    ASSERT_EQ(original.size(), 6);

    const QString why = TestSupport::withServedDisk(
        {{"mkfs.vfat", image}, {"fusefat", "-o", "rw+", image, disk}}, disk, [&] {
            EXPECT_EQ(saidBy([&] { return run("copy-documents", {photos}); }),
                      "failed: “Photos” couldn't be copied to Documents. The disk there didn't keep what was written "
                      "to it (“2023” isn't there as it was written), so nothing was copied.");
            EXPECT_EQ(heldBelow(at("work/Photos")), original) << "the original";
            EXPECT_EQ(TestFiles::entriesOf(disk), QStringList()) << "left on the disk";

            EXPECT_EQ(saidBy([&] { return run("move-documents", {photos}); }),
                      "failed: “Photos” couldn't be moved to Documents. The disk there didn't keep what was written "
                      "to it (“2023” isn't there as it was written), so nothing was moved.");
            EXPECT_EQ(heldBelow(at("work/Photos")), original) << "the original";
            EXPECT_EQ(TestFiles::entriesOf(disk), QStringList()) << "left on the disk";

            EXPECT_EQ(saidBy([&] { return run("copy-documents", {report}); }), "done: Copied to Documents");
            EXPECT_EQ(TestFiles::read(disk + "/Report.txt"), "report");
            ASSERT_TRUE(QFile::remove(disk + "/Report.txt"));
            EXPECT_EQ(saidBy([&] { return run("move-documents", {report}); }), "done: Moved to Documents");
            EXPECT_EQ(TestFiles::read(disk + "/Report.txt"), "report");
            EXPECT_FALSE(TestFiles::exists(at("work/Report.txt"))) << "the original file stayed";
            EXPECT_EQ(TestFiles::entriesOf(disk), QStringList{"Report.txt"}) << "on the disk";
        });
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
}
