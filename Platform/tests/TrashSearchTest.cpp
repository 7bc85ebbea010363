// Looking for an item the bin took by what it is, with the kernel's news of
// the bin's folder and without it (the system gives none once the user's
// watches are all taken).
#include "Platform/Files/OpenFolder.h"
#include "Platform/Files/TrashSearch.h"
#include "Platform/Files/WrittenTree.h"
#include "TestSupport/EntrySwapper.h"
#include "TestSupport/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

using Platform::TrashSearch;
using Kind = TrashSearch::Found::Kind;

namespace {

std::string said(const TrashSearch::Found& found)
{
    switch (found.kind) {
    case Kind::written: return "written at " + found.name.toStdString();
    case Kind::changed: return "changed at " + found.name.toStdString();
    case Kind::none: return "none";
    case Kind::unsettled: return "unsettled";
    case Kind::unreadable: return "unreadable";
    }
    return "?";
}

// What happens in the folder once the item "pic.png" lies there.
enum class Meanwhile { nothing, renamed, writtenInto, removed, replaced, linkedTwice };

struct SearchCase {
    const char* name;
    Meanwhile meanwhile;
    const char* found;
};

void PrintTo(const SearchCase& each, std::ostream* out) { *out << each.name; }

class TrashSearchQuiet : public ::testing::TestWithParam<std::tuple<SearchCase, TrashSearch::News>> {};

class TrashSearchSwapped : public ::testing::TestWithParam<TrashSearch::News> {};

// The item as the bin took it: its stamp once it lay at `name` in `folder`.
Platform::WrittenTree binnedAt(const Platform::OpenFolder& folder, const QByteArray& name)
{
    Platform::WrittenTree binned;
    binned.setTopOnly(true);
    struct stat seen {};
    if (::fstatat(folder.fd(), name.constData(), &seen, AT_SYMLINK_NOFOLLOW) == 0)
        binned.note(QByteArray(), seen);
    return binned;
}

} // namespace

// In a folder nothing else moves in, the item is met where it is, as it is,
// and one that is not there is not there, with news or without.
TEST_P(TrashSearchQuiet, MeetsTheItemWhereItIs)
{
    const auto& [each, news] = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString files = folder.path() + QStringLiteral("/files/");
    ASSERT_TRUE(QDir().mkpath(files));
    ASSERT_TRUE(TestSupport::writeFile(files + QStringLiteral("pic.png"), "ours"));
    ASSERT_TRUE(TestSupport::writeFile(files + QStringLiteral("other.png"), "them"));
    const Platform::OpenFolder open = Platform::OpenFolder::path(QFile::encodeName(files));
    ASSERT_TRUE(open.isOpen());
    const Platform::WrittenTree binned = binnedAt(open, "pic.png");
    ASSERT_TRUE(binned.top().has_value());

    switch (each.meanwhile) {
    case Meanwhile::nothing:
        break;
    case Meanwhile::renamed:
        ASSERT_TRUE(QFile::rename(files + QStringLiteral("pic.png"), files + QStringLiteral("pic (old).png")));
        break;
    case Meanwhile::writtenInto:
        ASSERT_TRUE(TestSupport::writeFile(files + QStringLiteral("pic.png"), "theirs"));
        break;
    case Meanwhile::removed:
        ASSERT_TRUE(QFile::remove(files + QStringLiteral("pic.png")));
        break;
    case Meanwhile::replaced:
        // Made before the item goes, so it never takes the item's inode.
        ASSERT_TRUE(TestSupport::writeFile(files + QStringLiteral("theirs"), "ours"));
        ASSERT_EQ(::rename(QFile::encodeName(files + QStringLiteral("theirs")).constData(),
                           QFile::encodeName(files + QStringLiteral("pic.png")).constData()),
                  0);
        break;
    case Meanwhile::linkedTwice:
        // The other file under a second name: met twice, and so at no more
        // names than it has.
        ASSERT_TRUE(QFile::remove(files + QStringLiteral("pic.png")));
        ASSERT_EQ(::link(QFile::encodeName(files + QStringLiteral("other.png")).constData(),
                         QFile::encodeName(files + QStringLiteral("another.png")).constData()),
                  0);
        break;
    }
    EXPECT_EQ(said(TrashSearch::find(open, binned, news)), each.found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrashSearchQuiet,
    ::testing::Combine(::testing::Values(SearchCase{"AtItsName", Meanwhile::nothing, "written at pic.png"},
                                         SearchCase{"Renamed", Meanwhile::renamed, "written at pic (old).png"},
                                         SearchCase{"WrittenInto", Meanwhile::writtenInto, "changed at pic.png"},
                                         SearchCase{"Removed", Meanwhile::removed, "none"},
                                         SearchCase{"AnotherAtItsName", Meanwhile::replaced, "none"},
                                         SearchCase{"RemovedAndAnotherFileTwice", Meanwhile::linkedTwice, "none"}),
                       ::testing::Values(TrashSearch::News::watched, TrashSearch::News::unwatched)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name)
               + (std::get<1>(info.param) == TrashSearch::News::watched ? "_Watched" : "_Unwatched");
    });

// Another program swaps the item's name with another file's (renameat2 with
// RENAME_EXCHANGE), one swap after another, while the search looks: a look
// at one name, then the other, misses the item whenever a swap falls
// between the two, and meets the other file twice. The item is met at one
// of the two names, or the search says it could not settle; never that it
// is not there. Without news, two looks in a row that missed it alike would
// pass for a folder standing still, but for the other file met at more
// names than it has.
TEST_P(TrashSearchSwapped, AnItemSwappedAboutIsNeverSaidNotToBeThere)
{
    constexpr int kSearches = 500;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString files = folder.path() + QStringLiteral("/files/");
    ASSERT_TRUE(QDir().mkpath(files));
    ASSERT_TRUE(TestSupport::writeFile(files + QStringLiteral("pic.png"), "ours"));
    ASSERT_TRUE(TestSupport::writeFile(files + QStringLiteral("other.png"), "them"));
    // Other items of the bin, whose names fall between the two: a look
    // takes a while from the one to the other, and a swap falls between
    // them as often as not.
    for (int each = 0; each < 100; ++each)
        ASSERT_TRUE(TestSupport::writeFile(files + QStringLiteral("p%1").arg(each, 3, 10, QLatin1Char('0')), "kept"));
    const Platform::OpenFolder open = Platform::OpenFolder::path(QFile::encodeName(files));
    ASSERT_TRUE(open.isOpen());
    const Platform::WrittenTree binned = binnedAt(open, "pic.png");
    ASSERT_TRUE(binned.top().has_value());

    TestSupport::EntrySwapper swapper(QFile::encodeName(files + QStringLiteral("pic.png")),
                                      QFile::encodeName(files + QStringLiteral("other.png")));
    swapper.waitUntilAtWork();
    int wrong = 0;
    std::string first;
    for (int each = 0; each < kSearches; ++each) {
        const std::string found = said(TrashSearch::find(open, binned, GetParam()));
        if (found != "written at pic.png" && found != "written at other.png" && found != "unsettled") {
            if (wrong++ == 0)
                first = found;
        }
    }
    swapper.stop();
    EXPECT_GT(swapper.swaps(), 0) << "nothing was swapped";
    EXPECT_EQ(wrong, 0) << "of " << kSearches << " searches, the first said: " << first;
}

INSTANTIATE_TEST_SUITE_P(News, TrashSearchSwapped,
                         ::testing::Values(TrashSearch::News::watched, TrashSearch::News::unwatched),
                         [](const auto& info) {
                             return std::string(info.param == TrashSearch::News::watched ? "Watched" : "Unwatched");
                         });
