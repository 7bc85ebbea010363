#pragma once

// What a tool's window made of a large picture opened in a child copy of
// the test program (ChildRun), told back to the test: the child's peak
// memory and the size of the picture the window holds, or what the window
// said instead.
#include "TestSupport/PeakMemory.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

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

} // namespace TestSupport
