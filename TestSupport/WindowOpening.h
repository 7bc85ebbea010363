#pragma once

// What a tool's window made of a large picture opened in a child copy of
// the test program (ChildRun), told back to the test: the child's peak
// memory and the size of the picture the window holds, or what the window
// said instead.
#include "Platform/App/Sanitizers.h"
#include "Platform/Image/ImageLoad.h"
#include "TestSupport/ChildRun.h"
#include "TestSupport/PeakMemory.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <string>

namespace TestSupport {

struct WindowOpening {
    qint64 peakBytes = -1;
    QSize size;      // of the picture the window holds; empty when none
    QString notice;  // what the window said
    // Of a grid of pixels across the picture, how many differ from what the
    // file holds; -1 when not looked at.
    int wrongColours = -1;

    // Taken once the window has settled; image is null when it holds none.
    // With `expected`, the colour each pixel should have, the picture's
    // pixels are looked at too.
    static WindowOpening taken(const QImage& image, const QString& notice,
                               const std::function<QRgb(int x, int y)>& expected = {})
    {
        WindowOpening opening;
        opening.notice = notice;
        opening.size = image.isNull() ? QSize() : image.size();
        opening.peakBytes = peakResidentBytes();
        if (!image.isNull() && expected) {
            constexpr int steps = 50;
            opening.wrongColours = 0;
            for (int i = 0; i < steps; ++i)
                for (int j = 0; j < steps; ++j) {
                    const int x = i * (image.width() - 1) / (steps - 1);
                    const int y = j * (image.height() - 1) / (steps - 1);
                    if ((image.pixel(x, y) & RGB_MASK) != (expected(x, y) & RGB_MASK))
                        ++opening.wrongColours;
                }
        }
        return opening;
    }

    std::string encoded() const
    {
        return QStringList{QString::number(peakBytes), QString::number(size.width()), QString::number(size.height()),
                           QString::number(wrongColours), notice}
            .join(u'\n')
            .toStdString();
    }

    static WindowOpening decoded(const std::string& text)
    {
        const QStringList parts = QString::fromStdString(text).split(u'\n');
        WindowOpening opening;
        if (parts.size() < 5)
            return opening;
        opening.peakBytes = parts[0].toLongLong();
        opening.size = QSize(parts[1].toInt(), parts[2].toInt());
        opening.wrongColours = parts[3].toInt();
        opening.notice = parts.mid(4).join(u'\n');
        return opening;
    }
};

// The window in the child held the picture at its size within the memory
// ceiling, or refused it naming the limit, as the jobs do.
inline void expectOpenedWithin(const ChildOutcome& child, qint64 ceiling, QSize expected)
{
    ASSERT_TRUE(child.exited && child.status == 0) << child.answer;
    const auto opening = WindowOpening::decoded(child.answer);
    ASSERT_GT(opening.peakBytes, 0) << child.answer;
    std::printf("[   PEAK   ] %lld MB\n", static_cast<long long>(opening.peakBytes / 1'000'000));
    // A sanitizer's runtime keeps freed memory aside and adds its own to every block.
    EXPECT_TRUE(Platform::Sanitizers::present || opening.peakBytes <= ceiling)
        << "peak " << opening.peakBytes / 1'000'000 << " MB";
    if (opening.size.isEmpty()) {
        EXPECT_TRUE(opening.notice.contains(Platform::ImageLoad::limitText())) << opening.notice.toStdString();
    } else {
        EXPECT_EQ(opening.size, expected) << opening.notice.toStdString();
        EXPECT_EQ(opening.wrongColours, 0) << "of 2,500 pixels looked at";
    }
}

} // namespace TestSupport
