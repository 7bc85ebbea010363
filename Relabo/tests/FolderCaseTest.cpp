#include "Relabo/Scan/FolderCase.h"
#include "ModelFixture.h"

#include <QProcess>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Relabo;
using RelaboTest::ModelTest;

namespace {

bool run(const QString& program, const QStringList& arguments)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return false;
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A small FAT file system made from an image of the test's own and mounted
// by the kernel (a loop device) or else through FUSE. Either may be refused
// on a machine; then there is none, and why.
class FatFolder {
public:
    FatFolder()
    {
        if (!m_dir.isValid()) {
            m_why = "no temporary folder";
            return;
        }
        const QString image = m_dir.filePath(QStringLiteral("fat.img"));
        m_mount = m_dir.filePath(QStringLiteral("mount"));
        QDir().mkpath(m_mount);
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(4 * 1024 * 1024)) {
            m_why = "no room for the image";
            return;
        }
        file.close();
        if (!run(QStringLiteral("mkfs.vfat"), {image})) {
            m_why = "mkfs.vfat is missing or failed";
            return;
        }
        if (run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image, m_mount})) {
            m_unmount = {QStringLiteral("umount"), {m_mount}};
        } else if (run(QStringLiteral("fusefat"), {QStringLiteral("-o"), QStringLiteral("rw+"), image, m_mount})) {
            m_unmount = {QStringLiteral("fusermount"), {QStringLiteral("-u"), m_mount}};
        } else {
            m_why = "this machine mounts no FAT image (no loop mount, no fusefat)";
            return;
        }
        m_mounted = true;
    }
    ~FatFolder()
    {
        if (m_mounted)
            run(m_unmount.first, m_unmount.second);
    }
    bool mounted() const { return m_mounted; }
    const char* why() const { return m_why; }
    QString path() const { return m_mount; }

    FatFolder(const FatFolder&) = delete;
    FatFolder& operator=(const FatFolder&) = delete;

private:
    QTemporaryDir m_dir;
    QString m_mount;
    std::pair<QString, QStringList> m_unmount;
    bool m_mounted = false;
    const char* m_why = "";
};

void touch(const QString& folder, const QString& name)
{
    QFile file(QDir(folder).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
}

// Sets the folder's modification time to a day long past, which anything
// written into it moves to now.
void ageFolder(const QString& folder)
{
    const timespec past[2] = {{978'307'200, 0}, {978'307'200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), past, 0), 0);
}

qint64 modifiedAt(const QString& folder)
{
    struct stat status {};
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
        return -1;
    return qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(FolderCase, OtherCapitalsSwapsTheLettersEveryCaselessSystemFolds)
{
    const struct {
        const char* name;
        QString in;
        QString out;
    } cases[] = {
        {"mixed", QStringLiteral("Report.txt"), QStringLiteral("rEPORT.TXT")},
        {"digits only", QStringLiteral("2024-01.03"), QString()},
        {"beyond ASCII left alone", QStringLiteral("\u00E9t\u00E9.JPG"), QStringLiteral("\u00E9T\u00E9.jpg")},
        {"no ASCII letters", QStringLiteral("\u00C9\u00C9"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FolderCase::otherCapitals(c.in), c.out);
    }
}

class FolderCaseTest : public ModelTest {};

TEST_F(FolderCaseTest, TheFileSystemsFactsAnswerWithoutWritingInTheFolder)
{
    const struct {
        const char* name;
        FileSystemFacts facts;
        bool ignores;
    } cases[] = {
        {"FAT", {QStringLiteral("vfat"), std::nullopt}, true},
        {"exFAT", {QStringLiteral("exfat"), std::nullopt}, true},
        {"NTFS", {QStringLiteral("ntfs"), std::nullopt}, true},
        {"NTFS or exFAT through FUSE", {QStringLiteral("fuseblk"), std::nullopt}, true},
        {"exFAT through FUSE by name", {QStringLiteral("fuse.exfat"), std::nullopt}, true},
        {"a casefolded ext4 folder", {QStringLiteral("ext4"), true}, true},
        {"a casefolded f2fs folder", {QStringLiteral("f2fs"), true}, true},
        {"an ordinary ext4 folder", {QStringLiteral("ext4"), false}, false},
        {"btrfs", {QStringLiteral("btrfs"), std::nullopt}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty folder: no listed name could answer, only the facts or a probe.
        const QString empty = folder(QString::fromLatin1(c.name));
        ageFolder(empty);
        const qint64 before = modifiedAt(empty);
        EXPECT_EQ(FolderCase::ignoresCase(empty, c.facts), std::optional<bool>(c.ignores));
        EXPECT_EQ(modifiedAt(empty), before) << "something was written into the folder";
    }
}

TEST_F(FolderCaseTest, WhereTheFactsDoNotTellTheProbeAnswersAndGoes)
{
    for (const FileSystemFacts& silent : {FileSystemFacts{}, FileSystemFacts{QStringLiteral("fuse.sshfs"), std::nullopt},
                                          FileSystemFacts{QStringLiteral("ext4"), std::nullopt}}) {
        SCOPED_TRACE(silent.type.toStdString());
        const QString empty = folder(QStringLiteral("silent ") + silent.type);
        EXPECT_EQ(FolderCase::ignoresCase(empty, silent), std::optional<bool>(false));
        EXPECT_TRUE(entries(empty).isEmpty()) << "the probe was left behind";
    }
}

TEST_F(FolderCaseTest, AskingAboutAnOrdinaryFolderWritesNothingInIt)
{
    const QString empty = folder(QStringLiteral("empty"));
    const FileSystemFacts facts = FileSystemFacts::of(empty);
    if (!facts.ignoresCase())
        GTEST_SKIP() << "the test folder's file system (" << facts.type.toStdString() << ") says nothing of capitals";
    ageFolder(empty);
    const qint64 before = modifiedAt(empty);
    EXPECT_EQ(FolderCase::ignoresCase(empty), std::optional<bool>(false));
    EXPECT_EQ(modifiedAt(empty), before) << "something was written into the folder";
}

TEST_F(FolderCaseTest, AnOrdinaryFolderTellsCapitalsApart)
{
    // Nothing listed to go by: the file system or the probe answers, and leaves nothing behind.
    const QString empty = folder(QStringLiteral("empty"));
    EXPECT_EQ(FolderCase::ignoresCase(empty), std::optional<bool>(false));
    EXPECT_TRUE(entries(empty).isEmpty());
    // A listed name looked up with other capitals answers.
    const QString one = folder(QStringLiteral("one"));
    touch(one, QStringLiteral("Report.txt"));
    EXPECT_EQ(FolderCase::ignoresCase(one), std::optional<bool>(false));
    // Both spellings side by side.
    const QString both = folder(QStringLiteral("both"));
    touch(both, QStringLiteral("a.txt"));
    touch(both, QStringLiteral("A.TXT"));
    EXPECT_EQ(FolderCase::ignoresCase(both), std::optional<bool>(false));
    EXPECT_EQ(FolderCase::ignoresCase(path(QStringLiteral("missing"))), std::nullopt);
    const auto rules = FolderCase::rules({empty, one, path(QStringLiteral("missing"))});
    EXPECT_EQ(rules, (QHash<QString, bool>{{empty, false}, {one, false}}));
}

TEST(FolderCaseFat, AFatFolderIgnoresCapitals)
{
    FatFolder fat;
    if (!fat.mounted())
        GTEST_SKIP() << fat.why();
    EXPECT_EQ(FileSystemFacts::of(fat.path()).ignoresCase(), std::optional<bool>(true));
    EXPECT_EQ(FolderCase::ignoresCase(fat.path()), std::optional<bool>(true));
    EXPECT_TRUE(entries(fat.path()).isEmpty()) << "the probe was left behind";
    touch(fat.path(), QStringLiteral("Report.txt"));
    EXPECT_EQ(FolderCase::ignoresCase(fat.path()), std::optional<bool>(true));
    EXPECT_EQ(entries(fat.path()), QStringList{QStringLiteral("Report.txt")});
}

// The model asks each folder's file system, so the same files clash in a
// FAT folder and not in an ordinary one.
struct FolderKind {
    const char* name;
    bool fat;
};

class FolderKindTest : public ModelTest, public ::testing::WithParamInterface<FolderKind> {};

TEST_P(FolderKindTest, ClashesFollowTheFoldersRuleForCapitals)
{
    std::unique_ptr<FatFolder> fat;
    QString where = folder(QStringLiteral("files"));
    if (GetParam().fat) {
        fat = std::make_unique<FatFolder>();
        if (!fat->mounted())
            GTEST_SKIP() << fat->why();
        where = fat->path();
    }
    for (const char* name : {"Report.txt", "report1.txt", "a.txt", "taken.txt"})
        touch(where, QString::fromLatin1(name));
    auto model = makeModel();
    QList<QUrl> files;
    for (const char* name : {"Report.txt", "report1.txt", "a.txt"})
        files.append(QUrl::fromLocalFile(QDir(where).filePath(QString::fromLatin1(name))));
    model->addNow(files);
    ASSERT_EQ(model->items().size(), 3);
    EXPECT_EQ(model->caseRules().value(where, !GetParam().fat), GetParam().fat);
    model->setRules({Rule::make(ReplaceRule{QStringLiteral("1"), QString(), false, false, false}),
                     Rule::make(ReplaceRule{QStringLiteral("a"), QStringLiteral("Taken"), false, true, false})});
    QMap<QString, std::optional<Problem>> problems;
    for (const Proposal& proposal : model->preview())
        problems.insert(proposal.originalName, proposal.problem);
    const std::optional<Problem> fine;
    const auto clash = GetParam().fat ? std::optional(Problem::duplicate()) : fine;
    EXPECT_EQ(problems.value(QStringLiteral("Report.txt")), clash);
    EXPECT_EQ(problems.value(QStringLiteral("report1.txt")), clash);
    EXPECT_EQ(problems.value(QStringLiteral("a.txt")), GetParam().fat ? std::optional(Problem::exists()) : fine);
}

INSTANTIATE_TEST_SUITE_P(Folders, FolderKindTest,
                         ::testing::Values(FolderKind{"ordinary", false}, FolderKind{"fat", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FolderCaseTest, TheModelTakesAGivenRuleForAFolder)
{
    auto model = makeModel();
    FileItem report;
    report.id = QUuid::createUuid();
    report.directory = QStringLiteral("/nowhere");
    report.name = QStringLiteral("report1.txt");
    report.splitsExtension = true;
    model->setExisting({{QStringLiteral("/nowhere"), {QStringLiteral("Report.txt"), QStringLiteral("report1.txt")}}});
    model->setItems({report});
    model->setRules({Rule::make(ReplaceRule{QStringLiteral("1"), QString(), false, false, false})});
    ASSERT_EQ(model->preview().size(), 1);
    EXPECT_EQ(model->preview().first().problem, std::nullopt);
    model->setCaseRules({{QStringLiteral("/nowhere"), true}});
    EXPECT_EQ(model->preview().first().problem, Problem::exists());
    model->setCaseRules({{QStringLiteral("/nowhere"), false}});
    EXPECT_EQ(model->preview().first().problem, std::nullopt);
}

} // namespace
