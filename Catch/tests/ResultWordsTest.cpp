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
