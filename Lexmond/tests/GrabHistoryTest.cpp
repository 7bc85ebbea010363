#include "Lexmond/History/GrabHistory.h"

#include "QtPrinting.h"
#include "TestSupport/NotAStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Lexmond::Grab;
using Lexmond::GrabHistory;

namespace {

class GrabHistoryTest : public ::testing::Test {
protected:
    QString file() const { return m_folder.filePath(QStringLiteral("Lexmond/history.json")); }

    QByteArray fileContents() const
    {
        QFile in(file());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    void writeFile(const QByteArray& data) const
    {
        QDir().mkpath(QFileInfo(file()).absolutePath());
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(data);
    }

    static QStringList texts(const GrabHistory& history)
    {
        QStringList texts;
        for (const Grab& grab : history.grabs())
            texts.append(grab.text);
        return texts;
    }

    // A stored entry as the file keeps it.
    static QJsonObject entry(const QString& text, double date = 700'000'000.25)
    {
        return QJsonObject{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                           {QStringLiteral("text"), text},
                           {QStringLiteral("date"), date}};
    }

    // Made before the history that lives in it.
    QTemporaryDir m_folder;
    GrabHistory history{file()};
};

TEST_F(GrabHistoryTest, keepsTheNewestTwenty)
{
    for (int i = 1; i <= 25; ++i)
        history.add(Grab::make(QStringLiteral("grab %1").arg(i)));
    ASSERT_EQ(history.grabs().size(), 20);
    EXPECT_EQ(history.grabs().first().text, QStringLiteral("grab 25"));
    EXPECT_EQ(history.grabs().last().text, QStringLiteral("grab 6"));
}

TEST_F(GrabHistoryTest, grabbingTheSameTextAgainMovesItToTheTop)
{
    history.add(Grab::make(QStringLiteral("one")));
    history.add(Grab::make(QStringLiteral("two")));
    const Grab again = Grab::make(QStringLiteral("one"));
    history.add(again);
    EXPECT_EQ(texts(history), QStringList({QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(history.grabs().first(), again);
    // Canonically equivalent texts are the same text.
    history.add(Grab::make(QStringLiteral("caf\u00E9")));
    history.add(Grab::make(QStringLiteral("cafe\u0301")));
    EXPECT_EQ(history.grabs().size(), 3);
}

TEST_F(GrabHistoryTest, aCodeWithTheTextOfAnEarlierGrabIsAnEntryOfItsOwn)
{
    history.add(Grab::make(QStringLiteral("https://example.org")));
    history.add(Grab::make(QStringLiteral("https://example.org"), QStringLiteral("QR code")));
    ASSERT_EQ(history.grabs().size(), 2);
    EXPECT_EQ(history.grabs()[0].codeKind, std::optional<QString>(QStringLiteral("QR code")));
    EXPECT_EQ(history.grabs()[1].codeKind, std::nullopt);
    // The same code again replaces its own entry only.
    history.add(Grab::make(QStringLiteral("https://example.org"), QStringLiteral("QR code")));
    EXPECT_EQ(history.grabs().size(), 2);
}

TEST_F(GrabHistoryTest, nothingIsWrittenWhileNotRemembering)
{
    EXPECT_FALSE(history.remembers());
    history.add(Grab::make(QStringLiteral("private")));
    history.clear();
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(GrabHistoryTest, rememberingWritesAtOnceAndReadsBackEqual)
{
    history.add(Grab::make(QStringLiteral("text grab")));
    history.add(Grab::make(QStringLiteral("WIFI:S:Home;;"), QStringLiteral("QR code")));
    history.setRemembers(true);
    ASSERT_TRUE(QFile::exists(file()));

    GrabHistory reloaded(file());
    reloaded.load();
    EXPECT_EQ(reloaded.grabs(), history.grabs());
    EXPECT_FALSE(reloaded.remembers());
}

TEST_F(GrabHistoryTest, theFileHoldsCompactJsonInItsOwnForm)
{
    history.setRemembers(true);
    Grab grab;
    grab.id = QUuid::fromString(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    grab.text = QStringLiteral("hello");
    grab.date = QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1, 500), Qt::UTC);
    history.add(grab);
    EXPECT_EQ(fileContents(),
              QByteArray(R"([{"date":1.5,"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","text":"hello"}])"));

    grab.codeKind = QStringLiteral("QR code");
    grab.date = QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);
    history.add(grab);
    const QJsonArray saved = QJsonDocument::fromJson(fileContents()).array();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[0][QStringLiteral("codeKind")].toString(), QStringLiteral("QR code"));
    EXPECT_DOUBLE_EQ(saved[0][QStringLiteral("date")].toDouble(), 730'987'200.0);
    EXPECT_FALSE(saved[1].toObject().contains(QStringLiteral("codeKind")));
}

TEST_F(GrabHistoryTest, switchingOffDeletesTheFileAndKeepsTheList)
{
    history.add(Grab::make(QStringLiteral("kept in memory")));
    history.setRemembers(true);
    ASSERT_TRUE(QFile::exists(file()));
    history.setRemembers(false);
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(history.grabs().size(), 1);
    // Off again, with no file: nothing happens.
    history.setRemembers(false);
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(GrabHistoryTest, clearingWhileRememberingLeavesAnEmptyArray)
{
    history.setRemembers(true);
    history.add(Grab::make(QStringLiteral("soon gone")));
    history.clear();
    EXPECT_TRUE(history.grabs().isEmpty());
    EXPECT_EQ(fileContents(), QByteArray("[]"));
}

TEST_F(GrabHistoryTest, loadingKeepsTheNewestTwentyOfALongFile)
{
    QJsonArray array;
    for (int i = 1; i <= 30; ++i)
        array.append(entry(QStringLiteral("saved %1").arg(i)));
    writeFile(QJsonDocument(array).toJson());
    history.load();
    ASSERT_EQ(history.grabs().size(), 20);
    EXPECT_EQ(history.grabs().first().text, QStringLiteral("saved 1"));
    EXPECT_EQ(history.grabs().last().text, QStringLiteral("saved 20"));
}

TEST_F(GrabHistoryTest, entriesLoadWithOrWithoutACodeKind)
{
    QJsonObject withNull = entry(QStringLiteral("null kind"));
    withNull.insert(QStringLiteral("codeKind"), QJsonValue::Null);
    QJsonObject withKind = entry(QStringLiteral("a code"));
    withKind.insert(QStringLiteral("codeKind"), QStringLiteral("Aztec code"));
    withKind.insert(QStringLiteral("somethingElse"), 42);
    writeFile(QJsonDocument(QJsonArray{entry(QStringLiteral("plain")), withNull, withKind}).toJson());
    history.load();
    ASSERT_EQ(history.grabs().size(), 3);
    EXPECT_EQ(history.grabs()[0].codeKind, std::nullopt);
    EXPECT_EQ(history.grabs()[1].codeKind, std::nullopt);
    EXPECT_EQ(history.grabs()[2].codeKind, std::optional<QString>(QStringLiteral("Aztec code")));
    EXPECT_EQ(history.grabs()[0].date, QDateTime(QDate(2023, 3, 8), QTime(20, 26, 40, 250), Qt::UTC));
}

TEST_F(GrabHistoryTest, unreadableFilesLeaveTheListAsItWas)
{
    history.add(Grab::make(QStringLiteral("before")));
    QJsonObject noId = entry(QStringLiteral("no id"));
    noId.remove(QStringLiteral("id"));
    QJsonObject badId = entry(QStringLiteral("bad id"));
    badId.insert(QStringLiteral("id"), QStringLiteral("not-a-uuid"));
    QJsonObject textDate = entry(QStringLiteral("date as text"));
    textDate.insert(QStringLiteral("date"), QStringLiteral("yesterday"));
    QJsonObject numberKind = entry(QStringLiteral("kind as number"));
    numberKind.insert(QStringLiteral("codeKind"), 7);
    const QList<QByteArray> files{
        QByteArray("{\"text\":\"an object, not an array\"}"),
        QByteArray("not json at all"),
        QByteArray(),
        QJsonDocument(QJsonArray{entry(QStringLiteral("good")), noId}).toJson(),
        QJsonDocument(QJsonArray{badId}).toJson(),
        QJsonDocument(QJsonArray{textDate}).toJson(),
        QJsonDocument(QJsonArray{numberKind}).toJson(),
        QByteArray("[1, 2, 3]"),
    };
    for (const QByteArray& data : files) {
        SCOPED_TRACE(data.toStdString());
        writeFile(data);
        history.load();
        EXPECT_EQ(texts(history), QStringList({QStringLiteral("before")}));
    }
    QFile::remove(file());
    history.load();
    EXPECT_EQ(texts(history), QStringList({QStringLiteral("before")}));
}

TEST_F(GrabHistoryTest, aDamagedFileIsKeptAsideBeforeTheFirstWriteAndNeverReplaced)
{
    const QByteArray whole = QJsonDocument(QJsonArray{entry(QStringLiteral("one")), entry(QStringLiteral("two"))}).toJson();
    QJsonObject textDate = entry(QStringLiteral("date as text"));
    textDate.insert(QStringLiteral("date"), QStringLiteral("yesterday"));
    const struct {
        const char* name;
        QByteArray bytes;
    } damages[] = {
        {"truncated", whole.left(whole.size() / 2)},
        {"not JSON", "not json at all"},
        {"wrong types", QJsonDocument(QJsonArray{entry(QStringLiteral("good")), textDate}).toJson()},
        {"empty", QByteArray()},
    };
    const QString folder = QFileInfo(file()).absolutePath();
    const auto aside = [&] {
        return QDir(folder).entryList({QStringLiteral("history.damaged*.json")}, QDir::Files, QDir::Name);
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        QDir(folder).removeRecursively();
        writeFile(damage.bytes);

        // Start: the list reads as empty and the file stays as it is.
        GrabHistory started(file());
        started.load();
        EXPECT_TRUE(started.grabs().isEmpty());
        EXPECT_EQ(fileContents(), damage.bytes);
        EXPECT_EQ(aside(), QStringList());

        // The first write keeps the damaged bytes aside.
        started.setRemembers(true);
        started.add(Grab::make(QStringLiteral("new")));
        ASSERT_EQ(aside(), QStringList{QStringLiteral("history.damaged.json")});
        QFile kept(QDir(folder).filePath(QStringLiteral("history.damaged.json")));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), damage.bytes);
        GrabHistory reread(file());
        reread.load();
        EXPECT_EQ(texts(reread), QStringList{QStringLiteral("new")});

        // Damaged again in a later run: a free name, the first copy untouched.
        writeFile("damaged again");
        GrabHistory later(file());
        later.setRemembers(true);
        EXPECT_EQ(aside(),
                  (QStringList{QStringLiteral("history.damaged 2.json"), QStringLiteral("history.damaged.json")}));
        QFile first(QDir(folder).filePath(QStringLiteral("history.damaged.json")));
        ASSERT_TRUE(first.open(QIODevice::ReadOnly));
        EXPECT_EQ(first.readAll(), damage.bytes);
    }
}

// What is no history file is never waited on (a hang fails the run by its
// time bound): the list loads empty, and the thing is kept aside at the first
// write, as a damaged file is.
TEST_F(GrabHistoryTest, whatIsNoHistoryFileIsNeverWaitedOnAndIsKeptAside)
{
    const QString folder = QFileInfo(file()).absolutePath();
    for (const TestSupport::NotAStore& thing : TestSupport::notAStore) {
        SCOPED_TRACE(thing.name);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(thing.plant(file()));
        GrabHistory started(file());
        started.load();
        EXPECT_TRUE(started.grabs().isEmpty());
        started.setRemembers(true);
        started.add(Grab::make(QStringLiteral("new")));
        EXPECT_TRUE(thing.isAt(QDir(folder).filePath(QStringLiteral("history.damaged.json"))));
        GrabHistory reread(file());
        reread.load();
        EXPECT_EQ(texts(reread), QStringList{QStringLiteral("new")});
    }
}

TEST_F(GrabHistoryTest, aLinkInTheFilesPlaceIsReplacedNeverWrittenThrough)
{
    const QByteArray theirs = QJsonDocument(QJsonArray{entry(QStringLiteral("theirs"))}).toJson();
    const QString outside = m_folder.filePath(QStringLiteral("Elsewhere/theirs.json"));
    QDir().mkpath(QFileInfo(outside).absolutePath());
    QDir().mkpath(QFileInfo(file()).absolutePath());
    {
        QFile out(outside);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(theirs);
    }
    ASSERT_TRUE(QFile::link(outside, file()));
    GrabHistory linked(file());
    linked.load();
    EXPECT_EQ(texts(linked), QStringList{QStringLiteral("theirs")});
    linked.setRemembers(true);
    linked.add(Grab::make(QStringLiteral("mine")));
    EXPECT_FALSE(QFileInfo(file()).isSymLink());
    EXPECT_FALSE(QFileInfo(file()).permissions().testAnyFlags(QFileDevice::ReadOther | QFileDevice::ReadGroup));
    GrabHistory reread(file());
    reread.load();
    EXPECT_EQ(texts(reread), (QStringList{QStringLiteral("mine"), QStringLiteral("theirs")}));
    QFile kept(outside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), theirs);
}

TEST_F(GrabHistoryTest, restartingWhileRememberingRestoresTheList)
{
    history.setRemembers(true);
    for (const char* text : {"first", "second", "third"})
        history.add(Grab::make(QString::fromUtf8(text)));

    // The next run reads the list before it starts remembering.
    GrabHistory nextRun(file());
    nextRun.load();
    nextRun.setRemembers(true);
    EXPECT_EQ(nextRun.grabs(), history.grabs());
    EXPECT_EQ(texts(nextRun), QStringList({QStringLiteral("third"), QStringLiteral("second"), QStringLiteral("first")}));
}

TEST_F(GrabHistoryTest, aFileThatCannotBeWrittenIsNoTrouble)
{
    // The history's folder is taken by a file, so nothing can be written.
    writeFile("x");
    GrabHistory blocked(file() + QStringLiteral("/history.json"));
    blocked.setRemembers(true);
    blocked.add(Grab::make(QStringLiteral("still here")));
    EXPECT_EQ(texts(blocked), QStringList({QStringLiteral("still here")}));
    EXPECT_EQ(fileContents(), QByteArray("x"));
}

TEST_F(GrabHistoryTest, aHistoryWithoutAFileOnlyLivesInMemory)
{
    GrabHistory nowhere(std::nullopt);
    nowhere.setRemembers(true);
    nowhere.add(Grab::make(QStringLiteral("only here")));
    nowhere.load();
    EXPECT_EQ(texts(nowhere), QStringList({QStringLiteral("only here")}));
}

TEST_F(GrabHistoryTest, changesAreSignalled)
{
    int changes = 0;
    QObject::connect(&history, &GrabHistory::changed, [&changes] { ++changes; });
    history.add(Grab::make(QStringLiteral("a")));
    history.clear();
    EXPECT_EQ(changes, 2);
}

TEST(GrabHistoryShared, livesInTheUsersDataFolder)
{
    EXPECT_EQ(GrabHistory::defaultFile(),
              qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Lexmond/history.json"));
    EXPECT_EQ(GrabHistory::shared().file(), std::optional<QString>(GrabHistory::defaultFile()));
    EXPECT_EQ(&GrabHistory::shared(), &GrabHistory::shared());
    EXPECT_FALSE(GrabHistory::shared().remembers());
}

} // namespace
