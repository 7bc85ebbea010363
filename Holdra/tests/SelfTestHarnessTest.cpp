#include "Holdra/SelfTest/Checks.h"
#include "Holdra/SelfTest/Rig.h"
#include "Holdra/SelfTest/Scene.h"
#include "Holdra/SelfTest/SelfTest.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Holdra::SelfTest;

TEST(SelfTestChecks, LinesDetailsAndCounters)
{
    QStringList lines;
    Checks checks([&](const QString& line) { lines << line; });
    bool asked = false;
    checks.check(QStringLiteral("passes"), true, [&] {
        asked = true;
        return QStringLiteral("never");
    });
    checks.check(QStringLiteral("fails quietly"), false);
    checks.check(QStringLiteral("fails with a reason"), false, [] { return QStringLiteral("61 characters"); });
    checks.expect(QStringLiteral("lists"), QStringList{"a"}, QStringList{});
    checks.expect(QStringLiteral("optionals"), std::optional<QString>("a"), std::nullopt);
    checks.expect(QStringLiteral("numbers"), qsizetype(3), 5);
    checks.expectBytes(QStringLiteral("bytes"), std::nullopt, QByteArray("{{"));
    checks.expectBytes(QStringLiteral("no bytes either side"), std::nullopt, std::nullopt);
    EXPECT_FALSE(asked) << "a passing check never works out its detail";
    EXPECT_EQ(lines, (QStringList{"PASS  passes", "FAIL  fails quietly", "FAIL  fails with a reason  — 61 characters",
                                  "FAIL  lists  — got [\"a\"], wanted []",
                                  "FAIL  optionals  — got Optional(\"a\"), wanted nil", "FAIL  numbers  — got 3, wanted 5",
                                  "FAIL  bytes  — got nil, wanted Optional(2 bytes: 7b7b)", "PASS  no bytes either side"}));
    EXPECT_EQ(checks.summary(), "2 of 8 checks passed");
    Checks again([](const QString&) {});
    EXPECT_EQ(again.summary(), "0 of 0 checks passed") << "a second run counts from 0";
}

TEST(SelfTestHelpers, SamePixelSizeAndRig)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("a.txt");
    QFile(file).open(QIODevice::WriteOnly);
    ASSERT_EQ(symlink(QFile::encodeName(file).constData(), QFile::encodeName(dir.filePath("link")).constData()), 0);
    EXPECT_TRUE(same(QUrl::fromLocalFile(file), QUrl::fromLocalFile(dir.filePath("link"))));
    EXPECT_FALSE(same(std::nullopt, QUrl::fromLocalFile(file)));

    EXPECT_EQ(pixelSize(QByteArray("not a picture")), "unreadable");
    EXPECT_EQ(pixelSize(std::nullopt), "unreadable");
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    EXPECT_EQ(pixelSize(png), "64 × 48");
    EXPECT_EQ(firstThree({"a", "b", "c", "d"}), "a; b; c");

    Rig rig(dir.path(), QStringLiteral("rig"));
    EXPECT_FALSE(rig.store->item(rig.id(QStringLiteral("nothing"))));
}

TEST(SelfTestHelpers, TheListingOfAFolder)
{
    QTemporaryDir dir;
    EXPECT_EQ(listing(dir.filePath("none")), QStringList{"(no folder)"});
    EXPECT_TRUE(previewFolders(dir.filePath("none")).isEmpty());
    const QString file = dir.filePath("kept/list.json");
    QDir().mkpath(dir.filePath("kept"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("1");
    out.close();
    const QStringList before = listing(dir.path());
    EXPECT_EQ(before.size(), 2);
    ASSERT_TRUE(out.open(QIODevice::Append));
    out.write("2");
    out.close();
    EXPECT_NE(listing(dir.path()), before);
}

TEST(SelfTestScene, MovesReadThePasteboardOncePerIntervalAndAgainWhenTheClockGoesBack)
{
    struct Step {
        double by;
        std::optional<double> setClock;
        int looks;
    };
    const Step steps[] = {{0.2, {}, 1}, {0.01, {}, 1}, {0.03, {}, 1}, {0.02, {}, 2}, {0, 1.0, 3}};
    Scene scene;
    scene.watcher.pressed(100);
    for (const Step& step : steps) {
        if (step.setClock)
            scene.clock = *step.setClock;
        scene.move(true, false, step.by);
        EXPECT_EQ(scene.looks, step.looks) << scene.clock;
    }
}
