#pragma once

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Theme/ThemeStore.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>

namespace ToolKit::Testing {

// Tests that draw: each starts and ends in the Midnight theme of the shared
// store (what the shipped resources make current), never remembered.
class DesignTest : public ::testing::Test {
protected:
    void SetUp() override { ThemeStore::shared().select(QStringLiteral("midnight"), false); }
    void TearDown() override { ThemeStore::shared().select(QStringLiteral("midnight"), false); }

    static void useTheme(const QString& id) { ThemeStore::shared().select(id, false); }

    // Shows a window off screen at a size and lets its layouts settle, as
    // the window pictures do.
    static void settle(QWidget& window, const QSize& size)
    {
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(size);
        window.show();
        for (int pass = 0; pass < 4; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

    // The widget laid out at a size (its size hint when none is given) and
    // drawn on a clear picture, without a window background behind it.
    static QImage grab(QWidget& widget, QSize size = QSize())
    {
        widget.ensurePolished();
        if (widget.layout())
            widget.layout()->activate();
        widget.resize(size.isValid() ? size : widget.sizeHint());
        if (widget.layout())
            widget.layout()->activate();
        QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    static QColor hex(const char* text) { return QColor(QString::fromLatin1(text)); }
};

// Colours equal within a tolerance per channel (antialiasing and rounding).
inline ::testing::AssertionResult near(const QColor& actual, const QColor& expected, int tolerance = 3)
{
    const auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.red(), expected.red()) && close(actual.green(), expected.green()) &&
        close(actual.blue(), expected.blue()) && close(actual.alpha(), expected.alpha()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.name(QColor::HexArgb).toStdString() << " is not "
                                         << expected.name(QColor::HexArgb).toStdString();
}

// Every pixel of the picture with an alpha above the threshold.
inline int inkedPixels(const QImage& image, int threshold = 0)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > threshold ? 1 : 0;
    return count;
}

} // namespace ToolKit::Testing

#include <QApplication>
#include <QMouseEvent>

namespace ToolKit::Testing {

// Mouse input sent straight to a widget, as the window would deliver it.
inline void mouse(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

inline void press(QWidget& widget, QPointF at) { mouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton); }
inline void drag(QWidget& widget, QPointF at) { mouse(widget, QEvent::MouseMove, at, Qt::LeftButton); }
inline void release(QWidget& widget, QPointF at) { mouse(widget, QEvent::MouseButtonRelease, at, Qt::NoButton); }
inline void click(QWidget& widget, QPointF at)
{
    press(widget, at);
    release(widget, at);
}
inline void click(QWidget& widget) { click(widget, QRectF(widget.rect()).center()); }

} // namespace ToolKit::Testing
