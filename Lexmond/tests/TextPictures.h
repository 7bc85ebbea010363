#pragma once

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QString>

#include "QtPrinting.h"

#include <gtest/gtest.h>

// Pictures of text drawn by the tests themselves.
class TextPicture {
public:
    TextPicture(int width, int height, QColor paper = Qt::white)
        : m_image(width, height, QImage::Format_ARGB32_Premultiplied)
    {
        // The expected readings were made with this font (Debian: fonts-dejavu-core).
        if (!QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans")))
            ADD_FAILURE() << "the font DejaVu Sans is not installed";
        m_image.fill(paper);
    }

    // Draws one line with its top-left corner at (x, y), in DejaVu Sans of
    // that pixel size. Returns the line's advance rectangle.
    QRect text(int x, int y, const QString& line, int pixelSize, QColor ink = Qt::black, bool bold = false)
    {
        QPainter painter(&m_image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(pixelSize);
        font.setBold(bold);
        painter.setFont(font);
        painter.setPen(ink);
        const QRect box = painter.fontMetrics().boundingRect(line).translated(x, y + painter.fontMetrics().ascent());
        painter.drawText(x, y + painter.fontMetrics().ascent(), line);
        return box;
    }

    // Lines one under another, `leading` pixels from top to top.
    void paragraph(int x, int y, const QStringList& lines, int pixelSize, int leading)
    {
        for (int i = 0; i < lines.size(); ++i)
            text(x, y + i * leading, lines[i], pixelSize);
    }

    QImage& image() { return m_image; }

private:
    QImage m_image;
};
