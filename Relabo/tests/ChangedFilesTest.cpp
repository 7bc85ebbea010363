#include "Relabo/Model/RenamePlan.h"
#include "Relabo/Renamer/Renamer.h"
#include "Relabo/Scan/FileIdentity.h"
#include "Relabo/Scan/Scanner.h"
#include "ModelFixture.h"

#include <cstdio>
#include <functional>

using namespace Relabo;
using RelaboTest::ModelTest;

namespace {

// One name in composed form and the same name with its accent as a separate mark.
const QString composed = QStringLiteral("caf\u00E9");
const QString decomposed = QStringLiteral("cafe\u0301");

class ChangedFilesTest : public ModelTest {
protected:
    // Puts another file in the place of a listed one: the new file exists
    // before the old one goes, so it cannot get the old one's inode.
    void swap(const QString& relative, const QByteArray& contents) const
    {
        const QString replacement = write(relative + QStringLiteral(".new"), contents);
        ASSERT_EQ(std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(path(relative)).constData()),
                  0);
    }
};

TEST_F(ChangedFilesTest, AScanKeepsWhichFileEachPathNamed)
{
    write(QStringLiteral("a.txt"));
    const auto item = Scanner::item(QUrl::fromLocalFile(path(QStringLiteral("a.txt"))));
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->identity.known());
    EXPECT_EQ(FileIdentity::of(path(QStringLiteral("a.txt"))), std::optional(item->identity));
    swap(QStringLiteral("a.txt"), "other");
    EXPECT_NE(FileIdentity::of(path(QStringLiteral("a.txt"))), std::optional(item->identity));
    EXPECT_EQ(FileIdentity::of(path(QStringLiteral("missing"))), std::nullopt);
}

TEST_F(ChangedFilesTest, AFileSwappedAfterTheScanIsSkippedWithItsReason)
{
    const struct {
        const char* name;
        QStringList swapped;
        Banner banner;
        QStringList after;
    } cases[] = {
        {"none swapped", {}, Banner::success("Renamed 3 files."), {"a-x.txt", "b-x.txt", "c-x.txt", "store"}},
        {"one swapped", {"b.txt"},
         Banner::success("Renamed 2 files. \u201Cb.txt\u201D was left alone: another file took its place after it "
                         "was listed."),
         {"a-x.txt", "b.txt", "c-x.txt", "store"}},
        {"all swapped", {"a.txt", "b.txt", "c.txt"},
         Banner::failure("Nothing was renamed. \u201Ca.txt\u201D, \u201Cb.txt\u201D, \u201Cc.txt\u201D were left "
                         "alone: other files took their places after they were listed."),
         {"a.txt", "b.txt", "c.txt", "store"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : listing())
            if (name != QStringLiteral("store"))
                QFile::remove(path(name));
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            write(QString::fromLatin1(name));
        auto model = makeModel();
        model->addNow(urls({"a.txt", "b.txt", "c.txt"}));
        model->setRules({Rule::make(AddRule{QStringLiteral("-x"), Placement::suffix, 0})});
        for (const QString& name : c.swapped)
            swap(name, "the other file");
        model->rename();
        EXPECT_EQ(model->banner(), std::optional(c.banner));
        EXPECT_EQ(listing(), c.after);
        // The file put in a listed one's place keeps its name and contents.
        for (const QString& name : c.swapped)
            EXPECT_EQ(read(path(name)), "the other file");
    }
}

TEST_F(ChangedFilesTest, ANameMadeAgainOnTheListedFilesInodeIsLeftAlone)
{
    // A file system hands a freed inode to the next file made, so each case
    // deletes the listed file, puts something else under its name and gives
    // the listing the newcomer's device and inode, as the file system would.
    const QString elsewhere = write(QStringLiteral("elsewhere/kept.txt"), "listed");
    const struct {
        const char* name;
        std::function<void(const QString&)> replace;  // none: the listed file stays
        bool leftAlone;
    } cases[] = {
        {"the listed file itself", nullptr, false},
        {"another file", [this](const QString& at) { write(QFileInfo(at).fileName(), "another file"); }, true},
        {"a link to a file elsewhere", [&](const QString& at) { ASSERT_TRUE(QFile::link(elsewhere, at)); }, true},
        {"a folder", [](const QString& at) { ASSERT_TRUE(QDir().mkdir(at)); }, true},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("listed-%1.txt").arg(++index);
        write(name, "listed");
        std::optional<FileItem> item = Scanner::item(QUrl::fromLocalFile(path(name)));
        ASSERT_TRUE(item);
        if (c.replace) {
            ASSERT_TRUE(QFile::remove(path(name)));
            c.replace(path(name));
        }
        const auto now = FileIdentity::of(path(name));
        ASSERT_TRUE(now);
        item->identity.device = now->device;
        item->identity.inode = now->inode;
        const Proposal row{item->id, item->directory, name, QStringLiteral("renamed-") + name, std::nullopt};
        const RenamePlan plan = RenamePlan::from({row}, {*item});
        EXPECT_EQ(plan.swapped, c.leftAlone ? QStringList{name} : QStringList{});
        EXPECT_EQ(plan.moves.size(), c.leftAlone ? 0 : 1);
    }
}

TEST_F(ChangedFilesTest, TwinsByCompositionTakeTheSameSuffixAndStayApart)
{
    write(composed + QStringLiteral(".txt"), "composed");
    write(decomposed + QStringLiteral(".txt"), "decomposed");
    ASSERT_EQ(listing().size(), 2) << "this file system keeps both spellings";
    auto model = makeModel();
    model->addNow(urls({composed + QStringLiteral(".txt"), decomposed + QStringLiteral(".txt")}));
    ASSERT_EQ(model->items().size(), 2);
    // Side by side as they are, and suffixed alike, they are no clash.
    EXPECT_EQ(model->problemCount(), 0);
    model->addRule(AddRule{QStringLiteral("-1"), Placement::suffix, 0});
    EXPECT_EQ(model->problemCount(), 0);
    model->rename();
    EXPECT_EQ(model->banner(), std::optional(Banner::success("Renamed 2 files.")));
    EXPECT_EQ(read(path(composed + QStringLiteral("-1.txt"))), "composed");
    EXPECT_EQ(read(path(decomposed + QStringLiteral("-1.txt"))), "decomposed");

    // Brought to one spelling, they would be one name: refused.
    const auto meet = Renamer::check({Move{path(composed + QStringLiteral("-1.txt")), path(QStringLiteral("x.txt"))},
                                      Move{path(decomposed + QStringLiteral("-1.txt")), path(QStringLiteral("x.txt"))}});
    EXPECT_EQ(meet, std::optional(RenameError::duplicateTarget(path(QStringLiteral("x.txt")))));
    // Another file taking one twin's spelling is no twin of theirs.
    write(QStringLiteral("b.txt"));
    const auto third = Renamer::check({Move{path(composed + QStringLiteral("-1.txt")), path(composed + QStringLiteral("-2.txt"))},
                                       Move{path(QStringLiteral("b.txt")), path(decomposed + QStringLiteral("-2.txt"))}});
    EXPECT_EQ(third, std::optional(RenameError::duplicateTarget(path(decomposed + QStringLiteral("-2.txt")))));
}

TEST_F(ChangedFilesTest, AMoveOntoATwinsNameWaitsForThatVeryTwinToLeave)
{
    write(composed + QStringLiteral(".txt"), "composed");
    write(decomposed + QStringLiteral(".txt"), "decomposed");
    write(QStringLiteral("x.txt"), "x");
    // x.txt takes the composed spelling, which only its own twin gives up.
    const auto outcome = Renamer::apply({Move{path(QStringLiteral("x.txt")), path(composed + QStringLiteral(".txt"))},
                                         Move{path(composed + QStringLiteral(".txt")), path(composed + QStringLiteral("-1.txt"))},
                                         Move{path(decomposed + QStringLiteral(".txt")), path(decomposed + QStringLiteral("-1.txt"))}},
                                        false);
    ASSERT_TRUE(outcome.ok()) << outcome.error->errorDescription().toStdString();
    EXPECT_EQ(read(path(composed + QStringLiteral(".txt"))), "x");
    EXPECT_EQ(read(path(composed + QStringLiteral("-1.txt"))), "composed");
    EXPECT_EQ(read(path(decomposed + QStringLiteral("-1.txt"))), "decomposed");
    EXPECT_EQ(listing().size(), 3);
}

} // namespace
