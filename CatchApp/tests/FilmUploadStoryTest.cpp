// The "upload" film tells a true story: the photo is dropped on the job that
// makes what the library's form asks for, and the form takes it.
#include "CatchApp/Film/Desk/BrowserWindow.h"
#include "CatchApp/Film/Samples/FilmSamples.h"
#include "CatchApp/Film/Script/FilmScript.h"
#include "Photrel/PhotrelTool.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CatchApp;

TEST(FilmUploadStory, TheFormTakesWhatTheJobItIsDroppedOnMakes)
{
    QFile file(QStringLiteral(KESP_FILM_SCRIPTS "/upload.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString error;
    const auto script = FilmScript::decode(file.readAll(), &error);
    ASSERT_TRUE(script) << error.toStdString();
    ASSERT_EQ(script->scene, u"upload");

    // The tile the photo is let go on.
    std::optional<QString> tile;
    for (const FilmScript::Key& key : script->pointer)
        if (key.release && key.at && key.at->startsWith(u"tile:"))
            tile = key.at->mid(5);
    ASSERT_TRUE(tile);
    ASSERT_TRUE(tile->startsWith(u"photrel.")) << tile->toStdString();
    const QString jobId = tile->mid(8);

    QTemporaryDir folder;
    const auto items = FilmSamples::make(QStringLiteral("upload"), folder.path(), &error);
    ASSERT_TRUE(items) << error.toStdString();
    const QUrl photo = items->first().url;

    // The words say the tile's title.
    QString title;
    for (const ToolKit::FileJob& job : Photrel::PhotrelTool::fileJobs({photo}))
        if (job.id == jobId)
            title = job.title;
    ASSERT_FALSE(title.isEmpty()) << "no such tile for the photo: " << jobId.toStdString();
    const bool said = std::any_of(script->lines.begin(), script->lines.end(), [&](const FilmScript::Line& line) {
        return line.say.contains(QStringLiteral("Drop it on ") + title);
    });
    EXPECT_TRUE(said) << title.toStdString();

    // What the job makes is what the form asks for.
    const ToolKit::FileJobResult made = Photrel::PhotrelTool::runFileJob(jobId, {photo});
    ASSERT_FALSE(made.files.isEmpty());
    const QUrl result = made.files.first();
    const Delivered delivered{QFileInfo(result.toLocalFile()).fileName(), QString(), QImage(), 1,
                              ToolKit::FileJobPlace::size(result)};
    const BrowserWindow::Verdict verdict = BrowserWindow::verdict(script->scene, delivered);
    EXPECT_TRUE(verdict.accepted) << verdict.text.toStdString() << ": " << delivered.name.toStdString() << ", "
                                  << *delivered.bytes << " bytes";
    EXPECT_EQ(verdict.text, u"Looks good");
}
