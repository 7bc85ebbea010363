#include "Holdra/Shelf/FileIcon.h"
#include "ToolKit/Design/Layout/PaintedTextCheck.h"

#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

using Holdra::FileIcon;

namespace {

// The page's extension by the rules a window's painted texts answer to:
// whole on one line, inside the page, for extensions of every length the
// page shows (it keeps six letters) and the sizes the shelf draws it at.
TEST(FileIcon, TheExtensionFitsThePageAtEverySizeItIsDrawn)
{
    const QStringList extensions{QStringLiteral("c"),    QStringLiteral("pdf"),    QStringLiteral("docx"),
                                 QStringLiteral("mpeg"), QStringLiteral("sketch"), QStringLiteral("torrent"),
                                 QStringLiteral("MMMM"), QStringLiteral("WWWWW"),  QStringLiteral("WWWWWW")};
    for (const int side : {48, 128}) {
        QWidget picture;
        picture.resize(side, side);
        for (const QString& extension : extensions) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(extension).arg(side).toStdString());
            const Platform::PaintedText label = FileIcon::label(extension, side);
            EXPECT_EQ(label.text, extension.left(6).toUpper());
            EXPECT_TRUE(ToolKit::PaintedTextCheck::problems(picture, label).isEmpty())
                << ToolKit::PaintedTextCheck::problems(picture, label).join(u'\n').toStdString();
        }
    }
}

} // namespace
