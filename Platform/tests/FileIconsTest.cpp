/*
 * Checks which icon names a file path yields and which of them gets drawn, against a throwaway
 * theme holding a single picture. The fixture points Qt's process-wide icon theme at that folder
 * before the test and puts the old settings back after it.
 */
#include "Platform/Thumbnails/FileIcons.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Platform::FileIcons;

namespace {

// An icon theme of the test's own with one picture, under the given name.
class ThemedIcons : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(themes.isValid());
        const QString theme = themes.filePath(QStringLiteral("kesp-test"));
        ASSERT_TRUE(QDir().mkpath(theme + QStringLiteral("/48x48/mimetypes")));
        QFile index(theme + QStringLiteral("/index.theme"));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        // The one directory listed is fixed at size 48, the size the test asks for.
        index.write("[Icon Theme]\nName=kesp-test\nDirectories=48x48/mimetypes\n\n"
                    "[48x48/mimetypes]\nSize=48\nContext=MimeTypes\nType=Fixed\n");
        index.close();
        QImage icon(48, 48, QImage::Format_ARGB32);
        icon.fill(QColor(200, 40, 160));
        ASSERT_TRUE(icon.save(theme + QStringLiteral("/48x48/mimetypes/text-x-generic.png")));
        // Read before the setters below overwrite them, since TearDown has nothing else to restore
        // from.
        savedPaths = QIcon::themeSearchPaths();
        savedName = QIcon::themeName();
        QIcon::setThemeSearchPaths({themes.path()});
        QIcon::setThemeName(QStringLiteral("kesp-test"));
    }
    void TearDown() override
    {
        QIcon::setThemeSearchPaths(savedPaths);
        QIcon::setThemeName(savedName);
    }

    QTemporaryDir themes;
    QStringList savedPaths;
    QString savedName;
};

} // namespace

TEST_F(ThemedIcons, TheTypesOwnIconElseItsGenericOne)
{
    // No such file exists, so the type has to come from the name's ending alone.
    const QStringList names = FileIcons::iconNames(QStringLiteral("/nowhere/Notes.txt"));
    ASSERT_EQ(names, (QStringList{"text-plain", "text-x-generic"}));
    // The theme has no "text-plain": the generic picture stands in.
    const QImage drawn = FileIcons::themed(names, 48);
    ASSERT_FALSE(drawn.isNull());
    // The picture is one flat colour, so its centre pixel is enough to tell it from another
    // theme's icon.
    EXPECT_EQ(QColor(drawn.pixel(24, 24)), QColor(200, 40, 160));
    EXPECT_TRUE(FileIcons::themed({QStringLiteral("no-such-icon")}, 48).isNull());
}
