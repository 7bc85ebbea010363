#include "Holdra/HoldraTool.h"
#include "Holdra/Shelf/ShelfStore.h"
#include "Holdra/Views/SettingsView.h"
#include "Platform/Files/Paths.h"
#include "TestSupport/OwnTemporaryFolder.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

// Runs the pictures with standard output caught in a file.
QStringList runCapturingLines(const QString& folder, bool* all)
{
    std::fflush(stdout);
    QTemporaryDir logs;
    const QString log = logs.filePath(QStringLiteral("pictures.log"));
    const int saved = dup(fileno(stdout));
    FILE* sink = std::freopen(QFile::encodeName(log).constData(), "w", stdout);
    EXPECT_TRUE(sink);
    *all = Holdra::HoldraTool::snapshot(folder);
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    QFile file(log);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(HoldraPictures, FourteenPicturesAtTheirSizes)
{
    const QString folder = QStringLiteral(KESP_HOLDRA_PICTURES);
    struct Picture {
        const char* name;
        QSize size;
    };
    const Picture pictures[] = {
        {"shelf-empty.png", {288, 288}},          {"shelf-empty-drop.png", {288, 288}},
        {"shelf-items.png", {288, 544}},          {"shelf-items-drop.png", {288, 544}},
        {"shelf-roomy.png", {340, 645}},          {"shelf-many.png", {288, 645}},
        {"shelf-bottom.png", {1174, 168}},        {"shelf-bottom-roomy.png", {1334, 196}},
        {"shelf-bottom-empty.png", {508, 220}},   {"desk-right.png", {1440, 900}},
        {"desk-left.png", {1440, 900}},           {"desk-bottom.png", {1440, 900}},
        {"settings.png", {440, -1}},              {"settings-shortcut-taken.png", {440, -1}},
    };
    // Only this test's pictures are taken away first: the folder also holds
    // what other tests leave there (the live shelf's picture).
    for (const Picture& picture : pictures)
        QFile::remove(folder + u'/' + QString::fromLatin1(picture.name));
    const TestSupport::OwnTemporaryFolder temporary;
    ASSERT_TRUE(temporary.isValid());
    bool all = false;
    const QStringList lines = runCapturingLines(folder, &all);
    EXPECT_TRUE(all);
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^Wrote "))).size(), 14) << lines.join(u'\n').toStdString();
    EXPECT_EQ(temporary.entries(QStringLiteral("Holdra-snapshot-*")), QStringList());

    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.name);
        const QImage image(folder + u'/' + QString::fromLatin1(picture.name));
        ASSERT_FALSE(image.isNull());
        // Drawn at twice the density.
        EXPECT_EQ(image.width(), 2 * picture.size.width());
        if (picture.size.height() > 0)
            EXPECT_EQ(image.height(), 2 * picture.size.height());
        else
            EXPECT_GT(image.height(), 2 * 300);
    }
}

TEST(HoldraPictures, TheEmbeddedPreviewLeavesNoSampleBehind)
{
    const TestSupport::OwnTemporaryFolder temporary;
    ASSERT_TRUE(temporary.isValid());
    const QString pattern = QStringLiteral("Holdra-preview-*");
    QWidget* preview = Holdra::HoldraTool::embeddedPreview();
    ASSERT_TRUE(preview);
    EXPECT_EQ(temporary.entries(pattern), QStringList()) << "none while it lives either";
    auto* view = preview->findChild<Holdra::SettingsView*>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->store());
    ASSERT_FALSE(view->store()->items().isEmpty());
    view->store()->remove({view->store()->items().first().id}, false);
    EXPECT_EQ(temporary.entries(pattern), QStringList()) << "a change of the sample writes nothing";
    delete preview;
    EXPECT_EQ(temporary.entries(pattern), QStringList());
}
