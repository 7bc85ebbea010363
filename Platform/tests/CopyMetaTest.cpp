// A copy keeps its original's access control lists and the user's
// attributes, as `cp -a` does, and where its disk cannot hold a list its
// mode gives nobody more than the list did: the owning group gets its own
// entry, never the mask.
#include "Platform/Files/CopyMeta.h"
#include "Platform/Files/FileCopy.h"
#include "TestSupport/AccessLists.h"
#include "TestSupport/OrdinaryUser.h"
#include "TestSupport/QtPrinting.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

using Platform::CopyMeta;
using TestSupport::ListEntry;

namespace {

constexpr unsigned kRead = ACL_READ;
constexpr unsigned kWrite = ACL_WRITE;
constexpr unsigned kSearch = ACL_EXECUTE;

bool writeSample(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

mode_t modeAt(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(07777);
}

bool chmodAt(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

} // namespace

// Without its list, a copy's group bits are the owning group's own entry
// within the mask: a mask wider than the group's entry (it lets a named
// user write) never lets the group write; a mask narrower than it still
// limits it. Every other bit stays.
TEST(CopyMeta, WithoutItsListTheGroupGetsItsOwnEntryNeverTheMask)
{
    const struct {
        const char* name;
        mode_t mode;
        QByteArray list;
        mode_t expected;
    } cases[] = {
        {"a mask wider than the group's entry", 0660,
         TestSupport::accessList({{ACL_USER_OBJ, kRead | kWrite},
                                  {ACL_USER, kRead | kWrite, 4242},
                                  {ACL_GROUP_OBJ, kRead},
                                  {ACL_MASK, kRead | kWrite},
                                  {ACL_OTHER, 0}}),
         0640},
        {"a mask narrower than the group's entry", 0740,
         TestSupport::accessList({{ACL_USER_OBJ, kRead | kWrite | kSearch},
                                  {ACL_GROUP_OBJ, kRead | kWrite | kSearch},
                                  {ACL_GROUP, kRead | kSearch, 100},
                                  {ACL_MASK, kRead},
                                  {ACL_OTHER, 0}}),
         0740},
        {"a folder's list, with the special bits", 02775 | S_ISVTX,
         TestSupport::accessList({{ACL_USER_OBJ, kRead | kWrite | kSearch},
                                  {ACL_USER, kRead | kWrite | kSearch, 4242},
                                  {ACL_GROUP_OBJ, kRead | kSearch},
                                  {ACL_MASK, kRead | kWrite | kSearch},
                                  {ACL_OTHER, kRead | kSearch}}),
         02755 | S_ISVTX},
        {"a list without a mask", 0754,
         TestSupport::accessList(
             {{ACL_USER_OBJ, kRead | kWrite | kSearch}, {ACL_GROUP_OBJ, kRead | kSearch}, {ACL_OTHER, kRead}}),
         0754},
        {"bytes that are no list", 0670, QByteArray("not a list"), 0600},
        {"a list of an unknown version", 0670, QByteArray::fromHex("0300000004000700ffffffff"), 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CopyMeta::withoutList(c.mode, c.list), c.expected);
    }
}

// A tree copy gives each file and folder its original's lists and user
// attributes: a folder's default list too, a read-only file's attributes
// (set before its mode keeps its owner from writing it), and no list on a
// file that had none, though the folder the copy was made in hands one to
// whatever is made in it. Runs as any user: the owner of a file may give it
// lists and user attributes.
TEST(CopyMeta, ATreeCopyKeepsListsAndUserAttributes)
{
    TestSupport::CaseFolder dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath(QStringLiteral("Project"));
    const QString place = dir.filePath(QStringLiteral("Place"));
    const QByteArray fileList = TestSupport::accessList({{ACL_USER_OBJ, kRead | kWrite},
                                                         {ACL_USER, kRead | kWrite, 4242},
                                                         {ACL_GROUP_OBJ, kRead},
                                                         {ACL_MASK, kRead | kWrite},
                                                         {ACL_OTHER, 0}});
    const QByteArray folderList = TestSupport::accessList({{ACL_USER_OBJ, kRead | kWrite | kSearch},
                                                           {ACL_USER, kRead | kWrite | kSearch, 4242},
                                                           {ACL_GROUP_OBJ, kRead | kSearch},
                                                           {ACL_MASK, kRead | kWrite | kSearch},
                                                           {ACL_OTHER, 0}});
    const QByteArray handedOn = TestSupport::accessList({{ACL_USER_OBJ, kRead | kWrite | kSearch},
                                                         {ACL_USER, kRead | kWrite | kSearch, 4243},
                                                         {ACL_GROUP_OBJ, kRead | kSearch},
                                                         {ACL_MASK, kRead | kWrite | kSearch},
                                                         {ACL_OTHER, kRead | kSearch}});
    const QString report = project + QStringLiteral("/report.txt");
    ASSERT_TRUE(writeSample(report, "report"));
    ASSERT_TRUE(writeSample(project + QStringLiteral("/plain.txt"), "plain"));
    ASSERT_TRUE(writeSample(project + QStringLiteral("/sealed.txt"), "sealed"));
    ASSERT_TRUE(QDir().mkpath(place));
    const int kept = TestSupport::setAttribute(report, "user.xdg.origin.url", "https://example.org/report.txt");
    if (kept == ENOTSUP)
        GTEST_SKIP() << "the test's folder lies on a disk that keeps no user attributes";
    ASSERT_EQ(kept, 0);
    ASSERT_EQ(TestSupport::setAttribute(report, "user.xdg.tags", "work,2024"), 0);
    ASSERT_EQ(TestSupport::setAttribute(report, TestSupport::accessListName, fileList), 0);
    ASSERT_EQ(TestSupport::setAttribute(project + QStringLiteral("/sealed.txt"), "user.xdg.comment", "sealed"), 0);
    ASSERT_TRUE(chmodAt(project + QStringLiteral("/sealed.txt"), 0444));
    ASSERT_EQ(TestSupport::setAttribute(project, "user.xdg.tags", "shared"), 0);
    ASSERT_EQ(TestSupport::setAttribute(project, TestSupport::accessListName, folderList), 0);
    ASSERT_EQ(TestSupport::setAttribute(project, TestSupport::defaultListName, folderList), 0);
    ASSERT_EQ(TestSupport::setAttribute(place, TestSupport::defaultListName, handedOn), 0);
    const QStringList names{QString(), QStringLiteral("/report.txt"), QStringLiteral("/plain.txt"),
                            QStringLiteral("/sealed.txt")};
    QStringList before;
    for (const QString& name : names)
        before << name + u' ' + QString::number(modeAt(project + name), 8) + u' '
                      + TestSupport::attributesOf(project + name).join(u',');
    ASSERT_TRUE(before.at(0).contains(QStringLiteral("posix_acl_default")));

    const QString copy = place + QStringLiteral("/Project");
    ASSERT_EQ(Platform::FileCopy::tree(project, copy), 0);
    QStringList after;
    for (const QString& name : names)
        after << name + u' ' + QString::number(modeAt(copy + name), 8) + u' '
                     + TestSupport::attributesOf(copy + name).join(u',');
    EXPECT_EQ(after, before);
    QFile sealed(copy + QStringLiteral("/sealed.txt"));
    ASSERT_TRUE(sealed.open(QIODevice::ReadOnly));
    EXPECT_EQ(sealed.readAll(), "sealed");
}
