#include "Platform/Files/StoreFile.h"
#include "TestSupport/BoundedRun.h"
#include "TestSupport/FilesStaySmall.h"
#include "TestSupport/NotAStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using Platform::StoreFile;

namespace {

class StoreFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    bool put(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    static QByteArray contents(const QString& full)
    {
        QFile file(full);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
    QStringList names() const { return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot); }

    QTemporaryDir m_dir;
};

// A hang here fails the run by its time bound: the reads are made directly.
TEST_F(StoreFileTest, OnlyARegularFileWithinTheBoundIsRead)
{
    ASSERT_TRUE(put(QStringLiteral("store.json"), "{\"a\": 1}"));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("store.json")), path(QStringLiteral("linked.json"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("gone.json")), path(QStringLiteral("dangling.json"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("loop.json")), path(QStringLiteral("loop.json"))));
    ASSERT_TRUE(put(QStringLiteral("empty.json"), {}));
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("folder.json"))));
    ASSERT_TRUE(TestSupport::NotAStore::pipe().plant(path(QStringLiteral("pipe.json"))));
    ASSERT_TRUE(TestSupport::NotAStore::linkToZero().plant(path(QStringLiteral("zero.json"))));
    ASSERT_TRUE(TestSupport::NotAStore::tooBig().plant(path(QStringLiteral("big.json"))));
    // Exactly the bound is still a store.
    {
        QFile atBound(path(QStringLiteral("at-bound.json")));
        ASSERT_TRUE(atBound.open(QIODevice::WriteOnly) && atBound.resize(StoreFile::mostBytes));
    }

    using State = StoreFile::State;
    const struct {
        const char* name;
        State state;
        QByteArray bytes;
    } cases[] = {
        {"store.json", State::read, "{\"a\": 1}"},
        {"linked.json", State::read, "{\"a\": 1}"},
        {"empty.json", State::read, ""},
        {"missing.json", State::missing, {}},
        {"dangling.json", State::missing, {}},
        {"loop.json", State::refused, {}},
        {"folder.json", State::refused, {}},
        {"pipe.json", State::refused, {}},
        {"zero.json", State::refused, {}},
        {"big.json", State::refused, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StoreFile::Contents read = StoreFile::read(path(QString::fromLatin1(c.name)));
        EXPECT_EQ(read.state, c.state);
        EXPECT_EQ(read.bytes, c.bytes);
    }
    const StoreFile::Contents atBound = StoreFile::read(path(QStringLiteral("at-bound.json")));
    EXPECT_EQ(atBound.state, State::read);
    EXPECT_EQ(atBound.bytes.size(), StoreFile::mostBytes);
}

TEST_F(StoreFileTest, AFileWeMayNotReadIsRefused)
{
    ASSERT_TRUE(put(QStringLiteral("locked.json"), "{}"));
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("locked.json"))).constData(), 0), 0);
    TestSupport::WithoutPermissionOverride asAUser;
    EXPECT_EQ(StoreFile::read(path(QStringLiteral("locked.json"))).state, StoreFile::State::refused);
}

TEST_F(StoreFileTest, AWriteTakesThePlaceOfWhateverNameStandsThere)
{
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("elsewhere"))));
    const QString outside = path(QStringLiteral("elsewhere/theirs.json"));
    const struct {
        const char* name;
        std::function<bool(const QString&)> before;
    } cases[] = {
        {"nothing", [](const QString&) { return true; }},
        {"an older store", [this](const QString& at) { return put(QFileInfo(at).fileName(), "older"); }},
        {"a link to a file outside the folder",
         [&](const QString& at) { return put(QStringLiteral("elsewhere/theirs.json"), "theirs") && QFile::link(outside, at); }},
        {"a link to nothing", [this](const QString& at) { return QFile::link(path(QStringLiteral("gone")), at); }},
        {"a named pipe", [](const QString& at) { return TestSupport::NotAStore::pipe().plant(at); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString at = path(QStringLiteral("store.json"));
        QFile::remove(at);
        ASSERT_TRUE(c.before(at));
        QString why;
        ASSERT_TRUE(StoreFile::write(at, "new", 0600, &why)) << why.toStdString();
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(at).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(contents(at), "new");
        // Nothing the link led to is touched, and no temporary name stays.
        if (QFileInfo::exists(outside)) {
            EXPECT_EQ(contents(outside), "theirs");
        }
        EXPECT_EQ(names(), (QStringList{QStringLiteral("elsewhere"), QStringLiteral("store.json")}));
    }
}

TEST_F(StoreFileTest, AWriteThatCannotTakeThePlaceLeavesNothing)
{
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("store.json"))));
    QString why;
    EXPECT_FALSE(StoreFile::write(path(QStringLiteral("store.json")), "new", 0600, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(names(), QStringList{QStringLiteral("store.json")});
    // Its folder is made when missing.
    EXPECT_TRUE(StoreFile::write(path(QStringLiteral("deep/er/store.json")), "new"));
    EXPECT_EQ(contents(path(QStringLiteral("deep/er/store.json"))), "new");
}

// A write that fails says the disk's reason in the one plain wording the
// program uses, and leaves nothing.
TEST_F(StoreFileTest, AWriteThatFailsSaysTheDisksReasonInPlainWords)
{
    ASSERT_TRUE(put(QStringLiteral("blocker"), "a file"));
    const struct {
        const char* name;
        QString at;
        bool small;
        QString reason;
    } cases[] = {
        {"a store larger than the disk takes", path(QStringLiteral("store.json")), true,
         QStringLiteral("The file is too large for that disk.")},
        {"a file where its folder goes", path(QStringLiteral("blocker/store.json")), false,
         QStringLiteral("Something of that name is already there.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        bool written = true;
        if (c.small) {
            const TestSupport::FilesStaySmall small;
            ASSERT_TRUE(small.set());
            written = StoreFile::write(c.at, QByteArray(4096, 'x'), 0600, &why);
        } else {
            written = StoreFile::write(c.at, "new", 0600, &why);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(why.toStdString(), c.reason.toStdString());
        EXPECT_EQ(names(), QStringList{QStringLiteral("blocker")});
    }
}

} // namespace
