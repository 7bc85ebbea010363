#pragma once

// Picture files cut short, as a copy that stopped part-way or an editor
// saving in place leaves them, made by the tests themselves.
#include "TestSupport/CutOnRead.h"
#include "TestSupport/TestPictures.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace TestSupport {

// The formats the picture windows open, as TestSupport::encoded names them.
inline QList<const char*> openedPictureFormats() { return {"bmp", "png", "jpg", "tif", "gif", "webp", "heic"}; }

// A picture with detail in every row, so every format's bytes carry pixels
// all the way down and a cut file misses rows of them.
inline QImage rowsOfDetail(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixelColor(x, y, QColor((x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, (x * y * 7) % 256));
    return picture;
}

// The first `part` of the bytes.
inline QByteArray cutShort(const QByteArray& bytes, double part = 0.4) { return bytes.left(qsizetype(bytes.size() * part)); }

// The ways a cut picture reaches a picture window: cut before it is dropped,
// cut before it is opened from the window's menu, or dropped whole and cut by
// another program once the window has it open, before its pixels are read.
enum class CutWay { dropped, openedFromTheMenu, cutOnceOpened };

inline QList<CutWay> cutWays() { return {CutWay::dropped, CutWay::openedFromTheMenu, CutWay::cutOnceOpened}; }

inline const char* cutWayName(CutWay way)
{
    switch (way) {
    case CutWay::dropped: return "cut, dropped";
    case CutWay::openedFromTheMenu: return "cut, opened from the menu";
    case CutWay::cutOnceOpened: return "cut at its first read once dropped";
    }
    return "?";
}

// One picture for one way, written into the folder from the whole bytes of a
// format and named after the way and the format: cut already, or whole where
// it is to be cut at its first read.
class CutPicture {
public:
    CutPicture(const QTemporaryDir& folder, const char* format, const QByteArray& whole, CutWay way)
        : name(QStringLiteral("%1 %2.%3")
                   .arg(QString::fromLatin1(cutWayName(way)), QString::fromLatin1(format),
                        QString::fromLatin1(format))),
          path(folder.filePath(name)),
          m_way(way),
          m_cutLength(cutShort(whole).size()),
          m_written(writeFile(path, way == CutWay::cutOnceOpened ? whole : cutShort(whole)))
    {
    }

    CutPicture(const CutPicture&) = delete;
    CutPicture& operator=(const CutPicture&) = delete;

    const QString name;
    const QString path;

    bool written() const { return m_written; }

    // For the picture to be cut at its first read, sets that cut up; whether
    // it is set, or why not in `whyNot`. The other ways need nothing.
    bool armed(std::string* whyNot)
    {
        if (m_way != CutWay::cutOnceOpened)
            return true;
        m_cutter.emplace(path, m_cutLength);
        if (!m_cutter->ready())
            *whyNot = m_cutter->why();
        return m_cutter->ready();
    }

    // Whether the picture set to be cut at its first read was read, and cut at that.
    bool cutOnRead() const { return m_cutter && m_cutter->cut(); }

private:
    CutWay m_way;
    qsizetype m_cutLength;
    bool m_written;
    std::optional<CutOnRead> m_cutter;
};

// A window's test over cut pictures, in every format the picture windows
// open, drawn with detail in every row, written into `folder`: `whole` is
// handed the path of the picture whole in the format, which is to open (so
// the refusals are for the cut), and `cut` then the format's picture as each
// way brings it, its cut set up; one to be cut at its first read is checked
// to have been read, and cut, once `cut` is done with it. Stops at the first
// fatal failure; where no picture could be cut at its first read, says why
// in `notCut`, for the test to skip on.
using WholePictureCheck = std::function<void(const char* format, const QImage& drawn, const QString& path)>;
using CutPictureCheck = std::function<void(const char* format, CutPicture& picture, CutWay way)>;

inline void throughCutPictures(const QTemporaryDir& folder, std::string* notCut, const WholePictureCheck& whole,
                               const CutPictureCheck& cut)
{
    const QImage drawn = rowsOfDetail(160, 120);
    for (const char* format : openedPictureFormats()) {
        const QByteArray bytes = encoded(drawn, format);
        ASSERT_GT(bytes.size(), 1000) << format;
        {
            SCOPED_TRACE(std::string("whole ") + format);
            const QString path = folder.filePath(QStringLiteral("whole.%1").arg(QString::fromLatin1(format)));
            ASSERT_TRUE(writeFile(path, bytes));
            whole(format, drawn, path);
            if (::testing::Test::HasFatalFailure())
                return;
        }
        for (const CutWay way : cutWays()) {
            CutPicture picture(folder, format, bytes, way);
            SCOPED_TRACE(picture.name.toStdString());
            ASSERT_TRUE(picture.written());
            if (!picture.armed(notCut))
                continue;
            cut(format, picture, way);
            if (::testing::Test::HasFatalFailure())
                return;
            if (way == CutWay::cutOnceOpened) {
                EXPECT_TRUE(picture.cutOnRead()) << "the file was read, and cut at that";
            }
        }
    }
}

} // namespace TestSupport
