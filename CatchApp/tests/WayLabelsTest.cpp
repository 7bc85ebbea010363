// Every way button the tools offer sets its label whole at the island's sizes.
#include "Catch/Engine/CatchRanker.h"
#include "Catch/Engine/NotchChoice.h"
#include "Catch/Island/IslandText.h"
#include "Catch/Island/TileView.h"
#include "Catch/Island/Ways.h"
#include "Catch/Panel/NotchLayout.h"
#include "CatchApp/Registry/Rack.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Catch;

TEST(WayLabels, EveryWayLabelTheToolsOfferIsReadableInFull)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto file = [&](const QString& name) {
        QFile made(dir.filePath(name));
        EXPECT_TRUE(made.open(QIODevice::WriteOnly));
        return QUrl::fromLocalFile(made.fileName());
    };
    QDir(dir.path()).mkdir(QStringLiteral("Folder"));
    const QList<QList<QUrl>> drops{
        {file("Photo.jpg")},
        {file("Shot.png")},
        {file("Phone.heic")},
        {file("Photo.jpg"), file("Shot.png")},
        {file("Report.pdf")},
        {file("Report.pdf"), file("Notes.pdf")},
        {file("Clip.mp4")},
        {file("Clip.mov")},
        {file("Loop.gif")},
        {file("Song.m4a")},
        {file("Notes.txt")},
        {file("Archive.zip")},
        {QUrl::fromLocalFile(dir.filePath(QStringLiteral("Folder")) + u'/')},
        {file("Photo.jpg"), file("Report.pdf"), file("Clip.mp4")},
    };

    QImage device(8, 8, QImage::Format_ARGB32_Premultiplied);
    const qreal row = NotchLayout::tile.width() - 2 * TileView::inset;
    int labels = 0;
    for (const QList<QUrl>& files : drops) {
        const QList<CatchJob> ranked =
            CatchRanker::ranked(CatchApp::Rack::allJobs(files), files, std::nullopt, CatchRanker::defaultOrder());
        for (const NotchChoice& choice : NotchChoice::pick(ranked, 1000)) {
            if (choice.ways.size() < 2)
                continue;
            const QList<QRectF> frames = Ways::frames(QRectF(0, 0, row, Ways::height), int(choice.ways.size()));
            for (int j = 0; j < choice.ways.size(); ++j) {
                const QString label = Ways::label(choice.ways[j]);
                const qreal room = Ways::labelRoom(frames[j]);
                const QFont font = Ways::labelFont(label, room, &device);
                SCOPED_TRACE(label.toStdString() + " of " + choice.job.id().toStdString());
                EXPECT_LE(IslandText::width(label, font, &device), room);
                EXPECT_EQ(IslandText::elided(label, font, &device, room), label);
                EXPECT_GE(font.pointSizeF() * device.logicalDpiY() / 72, 6.5) << "set too small to read";
                ++labels;
            }
        }
    }
    EXPECT_GT(labels, 0) << "the tools offered no ways at all";
}
