/*
 * Builds what the test groups work on and plays pointer gestures into an editor. Pictures are
 * filled byte by byte and opened over in-memory settings; strokes and clicks then go in as press,
 * drag and release calls, and the probes read the open document's sheet back. The probes answer
 * none, zero or an empty list when no document is open, so a check fails on a value instead of
 * dereferencing nothing.
 */
#include "Inkwen/SelfTest/Fixtures.h"

#include "Inkwen/Editor/Editor.h"
#include "Inkwen/Picture/Bitmap.h"
#include "Inkwen/Settings/MemoryStore.h"

#include <algorithm>
#include <cmath>

namespace Inkwen::SelfTest {

std::optional<Picture> plainPicture(int width, int height, QColor colour, double unit)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    // Both sides are widened before multiplying, so a large picture's byte count is not worked out
    // in int. At four bytes a pixel, 100 by 50 needs 20000.
    bitmap.bytes.resize(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < bitmap.bytes.size(); i += 4) {
        bitmap.bytes[i] = std::uint8_t(colour.red());
        bitmap.bytes[i + 1] = std::uint8_t(colour.green());
        bitmap.bytes[i + 2] = std::uint8_t(colour.blue());
        // Alpha is 255 whatever the colour's own alpha, which keeps the bytes in step with the
        // opaque flag given to Picture below.
        bitmap.bytes[i + 3] = 255;
    }
    const auto image = bitmap.makeImage();
    if (!image)
        return std::nullopt;
    return Picture{Picture::nextID(), *image, unit, true};
}

std::optional<Picture> greyPicture(int width, int height, double unit)
{
    return plainPicture(width, height, QColor(128, 136, 144), unit);
}

std::unique_ptr<Editor> makeTestEditor(const std::optional<QImage>& image, double unit, std::shared_ptr<MemoryStore> store)
{
    if (!store)
        store = std::make_shared<MemoryStore>();
    auto editor = std::make_unique<Editor>(std::make_shared<InkwenSettings>(store));
    // An image that cannot be normalised leaves the editor with nothing open, just as no image
    // does. The unit is rounded before it is clamped: 2.4 becomes 2, 0 becomes 1 and 5 becomes 3.
    if (image && !image->isNull())
        if (const auto normal = Picture::normalizedImage(*image))
            editor->load(LoadedPicture{Picture{Picture::nextID(), *normal, std::clamp(std::round(unit), 1.0, 3.0), true},
                                       PictureSource{QStringLiteral("Test"), std::nullopt}});
    return editor;
}

void dragStroke(Editor& editor, const QList<QPointF>& points)
{
    if (points.isEmpty())
        return;
    // A single point gives a press and a release with no drag between. With more points the last
    // one is sent twice, as the final drag and as the release.
    editor.press(pointerAt(points.first()));
    for (qsizetype i = 1; i < points.size(); ++i)
        editor.drag(pointerAt(points[i]));
    editor.release(pointerAt(points.last()));
}

PointerInput pointerAt(QPointF point, bool shift, int clicks) { return PointerInput{point, shift, clicks, 6}; }

void stroke(Editor& editor, QPointF from, QPointF to, bool shift)
{
    editor.press(pointerAt(from, shift));
    // Dividing by 4.0 keeps the fraction; integer division would leave the first three drags at
    // the start. From (0, 0) to (100, 40) the first drag lands on (25, 10).
    for (int q = 1; q <= 4; ++q)
        editor.drag(pointerAt(from + (to - from) * (q / 4.0), shift));
    editor.release(pointerAt(to, shift));
}

void click(Editor& editor, QPointF point, int clicks)
{
    editor.press(pointerAt(point, false, clicks));
    editor.release(pointerAt(point, false, clicks));
}

void chooseTool(Editor& editor, EditorTool tool)
{
    if (editor.tool() != tool)
        editor.pick(tool);
}

qint64 drawnWith(Editor& editor, EditorTool tool, const QList<QPointF>& points)
{
    chooseTool(editor, tool);
    dragStroke(editor, points);
    return editor.selection().value_or(0);
}

std::optional<Mark> markOf(const Editor& editor, qint64 id)
{
    return editor.document() ? editor.document()->sheet().mark(id) : std::nullopt;
}

std::optional<Mark> topMark(const Editor& editor)
{
    if (!editor.document() || editor.document()->sheet().marks.isEmpty())
        return std::nullopt;
    return editor.document()->sheet().marks.last();
}

qsizetype markCount(const Editor& editor) { return editor.document() ? editor.document()->sheet().marks.size() : 0; }
qsizetype undoCount(const Editor& editor) { return editor.document() ? editor.document()->undoStack().size() : 0; }

QList<qint64> markIDs(const Editor& editor)
{
    QList<qint64> ids;
    if (editor.document())
        for (const Mark& mark : editor.document()->sheet().marks)
            ids.append(mark.id);
    return ids;
}

QList<int> stepNumbers(const Editor& editor)
{
    QList<int> numbers;
    if (!editor.document())
        return numbers;
    const Sheet& sheet = editor.document()->sheet();
    for (const Mark& mark : sheet.marks)
        if (const auto n = sheet.stepNumber(mark.id))
            numbers.append(*n);
    return numbers;
}

bool nearColour(const std::array<std::uint8_t, 4>& pixel, int red, int green, int blue, int tolerance)
{
    // The bytes are promoted to int, so a difference can go below zero before abs. The tolerance
    // does not loosen the alpha test.
    return std::abs(pixel[0] - red) <= tolerance && std::abs(pixel[1] - green) <= tolerance &&
           std::abs(pixel[2] - blue) <= tolerance && pixel[3] > 252;
}

namespace {

// A number as the checks print it: its shortest form, with at least one
// digit after the point ("24.0", "47.5").
QString decimal(double value)
{
    // Seventeen significant digits read back as the same double but spell 0.1 as
    // 0.10000000000000001. The default six-digit form replaces them only when it reads back equal.
    QString text = QString::number(value, 'g', 17);
    const QString shortest = QString::number(value);
    if (shortest.toDouble() == value)
        text = shortest;
    // Text with an exponent, such as 1e+20, is left alone, since ".0" after it would no longer be
    // a number.
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u"inf") && !text.contains(u"nan"))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

QString describeOptionalRect(const std::optional<QRectF>& rect)
{
    if (!rect)
        return QStringLiteral("nil");
    return QStringLiteral("Optional((%1, %2, %3, %4))")
        .arg(decimal(rect->x()), decimal(rect->y()), decimal(rect->width()), decimal(rect->height()));
}

Mark plainMark(MarkKind kind, QList<QPointF> points, QString text, double size)
{
    Mark mark;
    mark.kind = kind;
    mark.points = std::move(points);
    mark.text = std::move(text);
    mark.size = size;
    return mark;
}

} // namespace Inkwen::SelfTest
