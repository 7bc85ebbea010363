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

namespace CatchApp {
namespace {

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
        fitted.scale(64, 64, Qt::KeepAspectRatio);
        const QRectF picture(slot.x() - fitted.width() / 2, slot.y() - fitted.height() / 2, fitted.width(),
                             fitted.height());
        // The shadow follows the picture's own outline (symbols are transparent around their glyph).
        Platform::Layer layer(picture, painter);
        layer.painter().setRenderHint(QPainter::SmoothPixmapTransform);
        layer.painter().drawImage(picture, item.icon);
        layer.end();
        Platform::DropShadow::draw(painter, layer, DeskInk::black(0.18), 2, QPointF(0, 1));
        layer.drawOnto(painter);
    }
    // The name under the icon: at most two lines of 92 points, centred.
    const QFont font = DeskInk::font(painter, 11.5, QFont::Medium);
    const QFontMetricsF metrics(font, painter.device());
    const QString name = shownName(item.url);
    const QRectF wrapped = metrics.boundingRect(QRectF(0, 0, 92, 2 * metrics.lineSpacing()),
                                                Qt::AlignHCenter | Qt::TextWordWrap, name);
    const qreal textWidth = std::min<qreal>(92, wrapped.width());
    const qreal textHeight = std::min<qreal>(2 * metrics.lineSpacing(), wrapped.height());
    const QRectF text(slot.x() - textWidth / 2, block.bottom() + 5 + 1, textWidth, textHeight);
    if (selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(DeskInk::rgb(0.05, 0.42, 0.38));
        painter.drawPath(Platform::ContinuousCorners::path(text.adjusted(-5, -1, 5, 1), 4));
    }
    painter.save();
    painter.setClipRect(text.adjusted(-1, 0, 1, 0), Qt::IntersectClip);
    DeskInk::box(painter, font, selected ? QColor(Qt::white) : DeskInk::black(0.85), text,
                 Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, name);
    painter.restore();
}

} // namespace

const QList<std::pair<QString, QString>>& FilesWindow::places()
{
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
    DeskWindow::draw(painter, layout.files, QStringLiteral("Downloads"), {}, [&](QPainter& p, const QRectF& area) {
        drawFilesSidebar(p, QRectF(area.left(), area.top(), 155, area.height()));
        p.fillRect(QRectF(area.left() + 155, area.top(), 1, area.height()), DeskInk::black(0.07));
        const QRectF files(area.left() + 156, area.top(), area.width() - 156, area.height());
        p.fillRect(files, Qt::white);
        p.setClipRect(files, Qt::IntersectClip);
        qsizetype n = 0;
        for (const DeskItem& item : layout.items)
            drawFileItem(p, item, layout.slot(n++), state.selected.contains(item.url));
        for (const DeskItem& item : state.made)
            drawFileItem(p, item, layout.slot(n++), state.selected.contains(item.url));
    });
}

} // namespace CatchApp
