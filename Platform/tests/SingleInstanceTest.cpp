#include "Platform/App/SingleInstance.h"

#include "TestSupport/OwnTemporaryFolder.h"

#include <QDir>
#include <QSignalSpy>
#include <QUuid>
#include <gtest/gtest.h>

#include <sys/un.h>
#include <unistd.h>

namespace {

// The temporary folder the copies share: the usual one, and one whose path
// alone is longer than a socket's address can hold.
constexpr struct {
    const char* what;
    int depth;  // folders of 30 letters under a folder of the test's own
} kFolders[] = {{"a short temporary folder", 0}, {"a temporary folder past a socket address's length", 5}};

TEST(SingleInstance, TheSecondCopyHandsItsMessageToTheFirstWhereverTheTemporaryFolderIs)
{
    for (const auto& folder : kFolders) {
        SCOPED_TRACE(folder.what);
        TestSupport::OwnTemporaryFolder own;
        ASSERT_TRUE(own.isValid());
        QString deep = own.path();
        for (int level = 0; level < folder.depth; ++level)
            deep += QStringLiteral("/") + QString(30, QLatin1Char('a' + level));
        ASSERT_TRUE(QDir().mkpath(deep));
        if (folder.depth > 0) {
            ASSERT_GT(QFile::encodeName(deep).size(), qsizetype(sizeof(sockaddr_un::sun_path)));
        }
        qputenv("TMPDIR", QFile::encodeName(deep));

        const QString name = "kesp-test-" + QUuid::createUuid().toString(QUuid::Id128);
        Platform::SingleInstance first(name);
        ASSERT_TRUE(first.claim("settings"));
        QSignalSpy received(&first, &Platform::SingleInstance::messageReceived);

        Platform::SingleInstance second(name);
        EXPECT_FALSE(second.claim("settings")) << "the second copy found no first copy and claimed it too";
        ASSERT_TRUE(received.wait(60'000) || !received.isEmpty()) << "the first copy was never handed the message";
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received.first().first().toByteArray(), QByteArray("settings"));
        // The socket lies in the temporary folder, wherever that is.
        EXPECT_TRUE(QFileInfo::exists(deep + QStringLiteral("/") + name + QStringLiteral("-") + QString::number(::getuid())));
    }
}

} // namespace
