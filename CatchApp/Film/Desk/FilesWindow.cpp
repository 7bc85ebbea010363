/*
 * Paints the file manager window: a sidebar of places, then a grid of files with their names.
 * Positions come from the layout's slots, while the state says which files are selected and adds
 * the ones made later. Each file is drawn on its own from its item and slot, and its name is first
 * broken into lines that fit the grid.
 */
#include "CatchApp/Film/Desk/FilesWindow.h"

#include "CatchApp/Film/Desk/DeskInk.h"
#include "CatchApp/Film/Desk/DeskWindow.h"
#include "Platform/Drawing/ContinuousCorners.h"
#include "Platform/Drawing/DropShadow.h"
#include "Platform/Drawing/Layer.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace CatchApp {
namespace {

// Trailing slashes are cut because QFileInfo finds an empty file name after one: "/a/Goa/" must
// show as "Goa". A lone "/" is kept.
QString shownName(const QUrl& url)
{
    QString path = url.toLocalFile();
    while (path.endsWith(u'/') && path.size() > 1)
        path.chop(1);
    return QFileInfo(path).fileName();
}

void drawFilesSidebar(QPainter& painter, const QRectF& area)
{
    painter.fillRect(area, DeskInk::white(0.955));
    const qreal left = area.left() + 8;
    const qreal width = area.width() - 16;
    qreal y = area.top() + 14;
    const QFont header = DeskInk::font(painter, 11, QFont::DemiBold);
    const QFontMetricsF headerMetrics(header, painter.device());
    DeskInk::box(painter, header, DeskInk::black(0.4), QRectF(left + 10, y, width - 10, headerMetrics.height()),
                 Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Favourites"));
    y += headerMetrics.height() + 2 + 4;
    const QFont name = DeskInk::font(painter, 13);
    for (const auto& [symbol, title] : FilesWindow::places()) {
        const QRectF row(left, y, width, 26);
        // The marked row is matched by its title, which has to stay equal to the one in places().
        if (title == QStringLiteral("Downloads")) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(DeskInk::black(0.08));
            painter.drawPath(Platform::ContinuousCorners::path(row, 7));
        }
        DeskInk::symbol(painter, symbol, QPointF(row.left() + 8 + 9, row.center().y()), 13, DeskInk::teal());
        DeskInk::line(painter, name, DeskInk::black(0.85), title, row.left() + 8 + 18 + 7, row.center().y());
        y += 26 + 4;
    }
}

void drawFileItem(QPainter& painter, const DeskItem& item, const QPointF& slot, bool selected)
{
    const QRectF block(slot.x() - 37, slot.y() - 37, 74, 74);
    if (selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(DeskInk::black(0.10));
        painter.drawPath(Platform::ContinuousCorners::path(block, 8));
    }
    if (!item.icon.isNull()) {
        QSizeF fitted = item.icon.size().toSizeF();
        // Fits the icon into 64 × 64 with its proportions kept: 256 × 128 becomes 64 × 32, centred
        // on the slot.
        fitted.scale(64, 64, Qt::KeepAspectRatio);
        const QRectF picture(slot.x() - fitted.width() / 2, slot.y() - fitted.height() / 2, fitted.width(),
                             fitted.height());
        // The shadow follows the picture's own outline (symbols are transparent around their glyph).
        Platform::Layer layer(picture, painter);
        layer.painter().setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture goes into the layer first because the shadow is made from it; the layer
        // itself is put down last, over its shadow.
        layer.painter().drawImage(picture, item.icon);
        layer.end();
        Platform::DropShadow::draw(painter, layer, DeskInk::black(0.18), 2, QPointF(0, 1));
        layer.drawOnto(painter);
    }
    // The name under the icon: at most two lines of 92 points, centred.
    const QFont font = DeskInk::font(painter, 11.5, QFont::Medium);
    const QFontMetricsF metrics(font, painter.device());
    const QStringList lines = FilesWindow::nameLines(shownName(item.url), metrics, 92);
    qreal textWidth = 0;
    for (const QString& line : lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    // The widest line sets the width of the highlight behind the name, rounded up but never beyond
    // the 92 allowed.
    textWidth = std::min<qreal>(92, std::ceil(textWidth));
    const qreal textHeight = lines.size() * metrics.lineSpacing();
    const QRectF text(slot.x() - textWidth / 2, block.bottom() + 5 + 1, textWidth, textHeight);
    if (selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(DeskInk::rgb(0.05, 0.42, 0.38));
        painter.drawPath(Platform::ContinuousCorners::path(text.adjusted(-5, -1, 5, 1), 4));
    }
    const QColor ink = selected ? QColor(Qt::white) : DeskInk::black(0.85);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRectF row(text.left() - 1, text.top() + i * metrics.lineSpacing(), text.width() + 2, metrics.lineSpacing());
        DeskInk::box(painter, font, ink, row, Qt::AlignHCenter | Qt::AlignTop, lines.at(i));
    }
}

} // namespace

// Returns one line when the name fits, else two. If ten letters fitted, "Goa beach sunset.jpg"
// would break into "Goa beach" and "sunset.jpg".
QStringList FilesWindow::nameLines(const QString& name, const QFontMetricsF& metrics, qreal width)
{
    const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; };
    if (fits(name))
        return {name};
    // The first line ends at the last space that lets it fit, else wherever
    // the width runs out (one long word).
    qsizetype cut = 0;
    // The loop runs to the end without stopping, so the last fitting break wins. The space before
    // the break is trimmed off and does not count towards the width.
    for (qsizetype i = 1; i < name.size(); ++i) {
        if (name.at(i - 1) == u' ' && fits(name.left(i).trimmed()))
            cut = i;
    }
    if (cut == 0) {
        // At least one character is taken even if it is too wide, so the first line is never left
        // without one here.
        cut = 1;
        while (cut < name.size() && fits(name.left(cut + 1)))
            ++cut;
    }
    const QString rest = name.mid(cut).trimmed();
    // A rest that is still too long loses its middle, which keeps the file's ending in sight.
    return {name.left(cut).trimmed(), fits(rest) ? rest : metrics.elidedText(rest, Qt::ElideMiddle, width)};
}

const QList<std::pair<QString, QString>>& FilesWindow::places()
{
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const QList<std::pair<QString, QString>> list{
        {QStringLiteral("clock"), QStringLiteral("Recent")},
        {QStringLiteral("house"), QStringLiteral("Home")},
        {QStringLiteral("menubar.dock.rectangle"), QStringLiteral("Desktop")},
        {QStringLiteral("doc"), QStringLiteral("Documents")},
        {QStringLiteral("arrow.down.circle"), QStringLiteral("Downloads")},
    };
    return list;
}

void FilesWindow::draw(QPainter& painter, const DeskLayout& layout, const DeskState& state)
{
    // With no toolbar given, the window shows its title.
    DeskWindow::draw(painter, layout.files, QStringLiteral("Downloads"), {}, [&](QPainter& p, const QRectF& area) {
        drawFilesSidebar(p, QRectF(area.left(), area.top(), 155, area.height()));
        p.fillRect(QRectF(area.left() + 155, area.top(), 1, area.height()), DeskInk::black(0.07));
        // The sidebar's 155 and the line's 1 make the 156 that DeskLayout::slot also counts;
        // change them together or the icons shift against the sidebar.
        const QRectF files(area.left() + 156, area.top(), area.width() - 156, area.height());
        p.fillRect(files, Qt::white);
        // Cuts off rows that run past the window. The window restores the painter after this
        // callback, which ends the clip.
        p.setClipRect(files, Qt::IntersectClip);
        // One count runs through both lists, so made files take the slots after the layout's own.
        // With 580 of width there are 3 columns: n = 4 is the second column of the second row,
        // centred at (416, 508).
        qsizetype n = 0;
        for (const DeskItem& item : layout.items)
            drawFileItem(p, item, layout.slot(n++), state.selected.contains(item.url));
        for (const DeskItem& item : state.made)
            drawFileItem(p, item, layout.slot(n++), state.selected.contains(item.url));
    });
}

} // namespace CatchApp
