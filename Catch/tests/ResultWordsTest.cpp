// The words both faces use about the files a job was given.
#include "Catch/Catcher/ResultWords.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Catch::ResultWords;

// What came is named by kind, a picture, a video or a sound by its format
// (so "Make it a JPG" is not said to refuse pictures), with the article the
// word is said with, counted, in the order each kind first comes.
TEST(ResultWords, WhatCameIsNamedByKindInTheOrderItCame)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath("Extras") && QDir(root.path()).mkpath("More"));
    const auto item = [&](const QString& name) {
        return name.endsWith(u'/') ? ToolKit::FileJobPlace::folderUrl(root.filePath(name.chopped(1)))
                                   : QUrl::fromLocalFile(root.filePath(name));
    };
    const struct {
        QStringList names;
        const char* said;
    } cases[] = {
        {{"Cover.jpeg"}, "a JPG"},
        {{"Cover.jpg", "Extras/"}, "a JPG and a folder"},
        {{"A.mp4", "B.mp4"}, "2 MP4s"},
        {{"IMG_1.heic"}, "an HEIC"},
        {{"Voice memo.wav"}, "a WAV"},
        {{"Letter.pdf", "Archive.zip", "Extras/", "More/"}, "a PDF, a zip and 2 folders"},
        {{"backup.tar.gz"}, "an archive"},
        {{"notes.txt", "README"}, "2 files"},
    };
    for (const auto& c : cases) {
        QList<QUrl> files;
        for (const QString& name : c.names)
            files << item(name);
        EXPECT_EQ(ResultWords::kinds(files).toStdString(), c.said) << c.names.join(", ").toStdString();
    }
}

// What an undo left, and why: a file it could not move is "still there"; an
// item it left on purpose, because another program has changed it since, is
// "left where it is", and the faces say why under it.
TEST(ResultWords, AnUndoSaysWhatItLeftAndWhyItLeftWhatChanged)
{
    const QUrl z = ToolKit::FileJobPlace::folderUrl(QStringLiteral("/home/a/z"));
    const QUrl box = ToolKit::FileJobPlace::folderUrl(QStringLiteral("/home/a/Documents/box"));
    const QUrl photo = QUrl::fromLocalFile(QStringLiteral("/home/a/photo.png"));
    const struct {
        const char* name;
        Catch::UndoLeft left;
        const char* behind;
        const char* why;
    } cases[] = {
        {"one stuck", {{photo}, {}}, "“photo.png” is still there", ""},
        {"one changed", {{}, {z}}, "“z” was left where it is", "Another program has changed it since."},
        {"two changed", {{}, {z, box}}, "2 files were left where they are", "Another program has changed them since."},
        {"one stuck, one changed", {{photo}, {z}}, "2 files are still there", "Another program has changed “z” since."},
        {"one stuck, two changed",
         {{photo}, {z, box}},
         "3 files are still there",
         "Another program has changed 2 of them since."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResultWords::leftBehind(c.left).toStdString(), c.behind);
        EXPECT_EQ(ResultWords::whyLeft(c.left).toStdString(), c.why);
    }
    EXPECT_EQ(ResultWords::undoLeft(cases[0].left).toStdString(), "“photo.png” is still there");
    EXPECT_EQ(ResultWords::undoLeft(cases[1].left).toStdString(),
              "“z” was left where it is: another program has changed it since.");
    EXPECT_EQ(ResultWords::undoLeft(cases[3].left).toStdString(),
              "2 files are still there. Another program has changed “z” since.");
}
