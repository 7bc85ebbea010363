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
#include <string>

namespace TestSupport {

struct WindowOpening {
    qint64 peakBytes = -1;
    QSize size;      // of the picture the window holds; empty when none
    QString notice;  // what the window said

    // Taken once the window has settled; image is null when it holds none.
    static WindowOpening taken(const QImage& image, const QString& notice)
    {
        WindowOpening opening;
        opening.notice = notice;
        opening.size = image.isNull() ? QSize() : image.size();
        opening.peakBytes = peakResidentBytes();
        return opening;
    }

    std::string encoded() const
    {
        return QStringList{QString::number(peakBytes), QString::number(size.width()), QString::number(size.height()),
                           notice}
            .join(u'\n')
            .toStdString();
    }

    static WindowOpening decoded(const std::string& text)
    {
        const QStringList parts = QString::fromStdString(text).split(u'\n');
        WindowOpening opening;
        if (parts.size() < 4)
            return opening;
        opening.peakBytes = parts[0].toLongLong();
        opening.size = QSize(parts[1].toInt(), parts[2].toInt());
        opening.notice = parts.mid(3).join(u'\n');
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
    }
}

} // namespace TestSupport
