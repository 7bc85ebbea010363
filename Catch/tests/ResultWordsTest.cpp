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
// "left where it is", and the faces say why under it; one that another
// program changed on its way to the bin and then put another in the place
// of is "in the Trash", by the name it has there, never "left where it is".
TEST(ResultWords, AnUndoSaysWhatItLeftAndWhyItLeftWhatChanged)
{
    const QUrl z = ToolKit::FileJobPlace::folderUrl(QStringLiteral("/home/a/z"));
    const QUrl box = ToolKit::FileJobPlace::folderUrl(QStringLiteral("/home/a/Documents/box"));
    const QUrl photo = QUrl::fromLocalFile(QStringLiteral("/home/a/photo.png"));
    const QString bin = QStringLiteral("/home/a/.local/share/Trash/files/");
    const Catch::UndoLeft::InBin zInBin{z, ToolKit::FileJobPlace::folderUrl(bin + QStringLiteral("z 2"))};
    const Catch::UndoLeft::InBin photoInBin{photo, QUrl::fromLocalFile(bin + QStringLiteral("photo.png"))};
    const struct {
        const char* name;
        Catch::UndoLeft left;
        const char* behind;
        const char* why;
        const char* said;
    } cases[] = {
        {"one stuck", {{photo}, {}, {}, {}, {}}, "“photo.png” is still there", "", "“photo.png” is still there"},
        {"one changed",
         {{}, {z}, {}, {}, {}},
         "“z” was left where it is",
         "Another program has changed it since.",
         "“z” was left where it is: another program has changed it since."},
        {"two changed",
         {{}, {z, box}, {}, {}, {}},
         "2 files were left where they are",
         "Another program has changed them since.",
         "2 files were left where they are: another program has changed them since."},
        {"one stuck, one changed",
         {{photo}, {z}, {}, {}, {}},
         "2 files are still there",
         "Another program has changed “z” since.",
         "2 files are still there. Another program has changed “z” since."},
        {"one stuck, two changed",
         {{photo}, {z, box}, {}, {}, {}},
         "3 files are still there",
         "Another program has changed 2 of them since.",
         "3 files are still there. Another program has changed 2 of them since."},
        {"one in the bin under another name",
         {{}, {}, {zInBin}, {}, {}},
         "“z” is in the Trash as “z 2”",
         "Another program has changed it since and put another in its place.",
         "“z” is in the Trash as “z 2”: another program has changed it since and put another in its place."},
        {"one in the bin under its own name",
         {{}, {}, {photoInBin}, {}, {}},
         "“photo.png” is in the Trash",
         "Another program has changed it since and put another in its place.",
         "“photo.png” is in the Trash: another program has changed it since and put another in its place."},
        {"two in the bin",
         {{}, {}, {zInBin, photoInBin}, {}, {}},
         "2 files are in the Trash",
         "Another program has changed them since and put others in their places.",
         "2 files are in the Trash: another program has changed them since and put others in their places."},
        {"one stuck, one in the bin",
         {{photo}, {}, {zInBin}, {}, {}},
         "“photo.png” is still there, and “z” is in the Trash as “z 2”",
         "Another program has changed “z” since and put another in its place.",
         "“photo.png” is still there, and “z” is in the Trash as “z 2”. Another program has changed “z” since and "
         "put another in its place."},
        {"one changed, two in the bin",
         {{}, {box}, {zInBin, photoInBin}, {}, {}},
         "“box” was left where it is, and 2 files are in the Trash",
         "Another program has changed “box” since. Another program has changed 2 of them since and put others in "
         "their places.",
         "“box” was left where it is, and 2 files are in the Trash. Another program has changed “box” since. Another "
         "program has changed 2 of them since and put others in their places."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResultWords::leftBehind(c.left).toStdString(), c.behind);
        EXPECT_EQ(ResultWords::whyLeft(c.left).toStdString(), c.why);
        EXPECT_EQ(ResultWords::undoLeft(c.left).toStdString(), c.said);
    }
}

// What the undo of a move to the Trash left: an item that could not come
// back is "in the Trash", by the name it has there when that is another,
// with why it stayed; one that is no longer there says so, and one met
// nowhere while things kept moving there "may still be in the Trash". Each
// is named by the user's own name for it, never by the one the Trash gave
// it, and none is ever "still there".
TEST(ResultWords, AnUndoOfAMoveToTheTrashSaysWhereEachItemIs)
{
    using Why = Catch::UndoLeft::InBin::Why;
    const QString bin = QStringLiteral("/home/a/.local/share/Trash/files/");
    const QUrl photo = QUrl::fromLocalFile(QStringLiteral("/home/a/photo.png"));
    const QUrl pic = QUrl::fromLocalFile(QStringLiteral("/home/a/Pictures/pic.png"));
    const QUrl cTxt = QUrl::fromLocalFile(QStringLiteral("/home/a/c.txt"));
    const QUrl box = ToolKit::FileJobPlace::folderUrl(QStringLiteral("/home/a/box"));
    const auto inBin = [&](const QUrl& file, const QString& there, Why why) {
        const QString place = bin + there;
        return Catch::UndoLeft::InBin{file,
                                      file.path().endsWith(u'/') ? ToolKit::FileJobPlace::folderUrl(place)
                                                                 : QUrl::fromLocalFile(place),
                                      why};
    };
    const struct {
        const char* name;
        Catch::UndoLeft left;
        const char* behind;
        const char* why;
        const char* said;
    } cases[] = {
        {"its place taken",
         {{}, {}, {inBin(pic, "pic.png", Why::placeTaken)}, {}, {}},
         "“pic.png” is in the Trash",
         "Something else now stands where it was.",
         "“pic.png” is in the Trash: something else now stands where it was."},
        {"its place taken, under the name the Trash gave it",
         {{}, {}, {inBin(cTxt, "c 2.txt", Why::placeTaken)}, {}, {}},
         "“c.txt” is in the Trash as “c 2.txt”",
         "Something else now stands where it was.",
         "“c.txt” is in the Trash as “c 2.txt”: something else now stands where it was."},
        {"renamed in the Trash",
         {{}, {}, {inBin(pic, "pic (old).png", Why::renamed)}, {}, {}},
         "“pic.png” is in the Trash as “pic (old).png”",
         "It has been renamed there since.",
         "“pic.png” is in the Trash as “pic (old).png”: it has been renamed there since."},
        {"its folder gone",
         {{}, {}, {inBin(box, "box", Why::folderGone)}, {}, {}},
         "“box” is in the Trash",
         "The folder it came from is gone.",
         "“box” is in the Trash: the folder it came from is gone."},
        {"refused the way back",
         {{}, {}, {inBin(pic, "pic.png", Why::refused)}, {}, {}},
         "“pic.png” is in the Trash",
         "It couldn't be moved back.",
         "“pic.png” is in the Trash: it couldn't be moved back."},
        {"changed in the Trash",
         {{}, {}, {inBin(pic, "pic.png", Why::changedThere)}, {}, {}},
         "“pic.png” is in the Trash",
         "Another program has changed it there since.",
         "“pic.png” is in the Trash: another program has changed it there since."},
        {"two changed in the Trash, one under the name the Trash gave it",
         {{}, {}, {inBin(pic, "pic.png", Why::changedThere), inBin(cTxt, "c 2.txt", Why::changedThere)}, {}, {}},
         "2 files are in the Trash",
         "Another program has changed them there since.",
         "2 files are in the Trash: another program has changed them there since."},
        {"things kept moving in the Trash as it was taken out",
         {{}, {}, {inBin(pic, "pic.png", Why::moving)}, {}, {}},
         "“pic.png” is in the Trash",
         "Things kept moving there while Undo tried to take it out.",
         "“pic.png” is in the Trash: things kept moving there while Undo tried to take it out."},
        {"met nowhere while things kept moving in the Trash",
         {{}, {}, {}, {}, {pic}},
         "“pic.png” may still be in the Trash",
         "Things kept moving there while Undo looked for it.",
         "“pic.png” may still be in the Trash: things kept moving there while Undo looked for it."},
        {"one changed in the Trash, one met nowhere there",
         {{}, {}, {inBin(cTxt, "c 2.txt", Why::changedThere)}, {}, {pic}},
         "“c.txt” is in the Trash as “c 2.txt”, and “pic.png” may still be in the Trash",
         "Another program has changed “c.txt” there since. Things kept moving there while Undo looked for “pic.png”.",
         "“c.txt” is in the Trash as “c 2.txt”, and “pic.png” may still be in the Trash. Another program has changed "
         "“c.txt” there since. Things kept moving there while Undo looked for “pic.png”."},
        {"no longer in the Trash",
         {{}, {}, {}, {pic}, {}},
         "“pic.png” is no longer in the Trash",
         "It has been deleted or moved out since.",
         "“pic.png” is no longer in the Trash: it has been deleted or moved out since."},
        {"two no longer in the Trash",
         {{}, {}, {}, {pic, box}, {}},
         "2 files are no longer in the Trash",
         "They have been deleted or moved out since.",
         "2 files are no longer in the Trash: they have been deleted or moved out since."},
        {"two whose places are taken",
         {{}, {}, {inBin(pic, "pic.png", Why::placeTaken), inBin(cTxt, "c 2.txt", Why::placeTaken)}, {}, {}},
         "2 files are in the Trash",
         "Other things now stand where they were.",
         "2 files are in the Trash: other things now stand where they were."},
        {"one in the Trash, one gone from it",
         {{}, {}, {inBin(cTxt, "c 2.txt", Why::placeTaken)}, {pic}, {}},
         "“c.txt” is in the Trash as “c 2.txt”, and “pic.png” is no longer in the Trash",
         "Something else now stands where “c.txt” was. “pic.png” has been deleted or moved out since.",
         "“c.txt” is in the Trash as “c 2.txt”, and “pic.png” is no longer in the Trash. Something else now stands "
         "where “c.txt” was. “pic.png” has been deleted or moved out since."},
        {"two for two reasons in the Trash",
         {{}, {}, {inBin(cTxt, "c 2.txt", Why::placeTaken), inBin(pic, "pic (old).png", Why::renamed)}, {}, {}},
         "2 files are in the Trash",
         "Something else now stands where “c.txt” was. “pic.png” has been renamed there since.",
         "2 files are in the Trash. Something else now stands where “c.txt” was. “pic.png” has been renamed there "
         "since."},
        {"one still there, one in the Trash, two gone from it",
         {{photo}, {}, {inBin(cTxt, "c 2.txt", Why::placeTaken)}, {pic, box}, {}},
         "“photo.png” is still there, “c.txt” is in the Trash as “c 2.txt”, and 2 files are no longer in the Trash",
         "Something else now stands where “c.txt” was. 2 of them have been deleted or moved out since.",
         "“photo.png” is still there, “c.txt” is in the Trash as “c 2.txt”, and 2 files are no longer in the Trash. "
         "Something else now stands where “c.txt” was. 2 of them have been deleted or moved out since."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResultWords::leftBehind(c.left).toStdString(), c.behind);
        EXPECT_EQ(ResultWords::whyLeft(c.left).toStdString(), c.why);
        EXPECT_EQ(ResultWords::undoLeft(c.left).toStdString(), c.said);
    }
}
