/*
 * Shows one page with its signatures and lets the user place, select, move, resize and remove
 * them. Placements are kept in the model as fractions of the page; shown turns them into widget
 * coordinates and fraction turns pointer positions back, both by way of pageRect. A press picks
 * the placement to drag, moves send new rectangles to the model, and a release that ends no drag
 * places a new signature. Model signals lead to placeRemoveButton, which also repaints.
 */
#include "Leafrin/Views/SignPage.h"

#include "Leafrin/Model/AppModel.h"
#include "Leafrin/Views/PaperButton.h"
#include "Leafrin/Views/ThumbnailCache.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostShadow.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using ToolKit::Frost;

namespace Leafrin {

SignPage::SignPage(AppModel* model, ThumbnailCache* cache, QWidget* parent)
    : QWidget(parent), m_model(model), m_cache(cache),
      m_remove(new PaperButton(QStringLiteral("xmark"), QStringLiteral("Remove this signature"), this))
{
    setMinimumSize(240, 240);
    setAccessibleName(QStringLiteral("Page to sign"));
    // Any finished picture repaints the page, whatever its key; painting then looks up the one it
    // needs.
    if (m_cache)
        connect(m_cache, &ThumbnailCache::ready, this, qOverload<>(&QWidget::update));
    m_remove->hide();
    connect(m_remove, &PaperButton::clicked, this, [this] {
        if (const auto selected = m_model->selectedPlacement())
            m_model->deletePlacement(*selected);
    });
    // These are the changes that can move the button's corner or make it vanish. Since the slot
    // also calls update, they need no repaint of their own.
    for (auto signal : {&AppModel::placementsChanged, &AppModel::selectedPlacementChanged, &AppModel::signPageChanged,
                        &AppModel::fileChanged})
        connect(model, signal, this, &SignPage::placeRemoveButton);
}

void SignPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeRemoveButton();
}

// The button's centre sits on the selected placement's top right corner.
void SignPage::placeRemoveButton()
{
    const auto selected = m_model->selectedPlacement();
    for (const Placement& placement : m_model->placements()) {
        // The button shows only when the selected placement is on the page in view; otherwise the
        // loop runs out and the button is hidden.
        if (!selected || placement.id != *selected || placement.pageIndex != m_model->signPage())
            continue;
        const QPointF corner = shown(placement.rect).topRight();
        m_remove->move(qRound(corner.x() - PaperButton::side / 2.0), qRound(corner.y() - PaperButton::side / 2.0));
        m_remove->show();
        m_remove->raise();
        update();
        return;
    }
    m_remove->hide();
    update();
}

QRectF SignPage::pageRect() const
{
    // Used when no file is open or its page size is unusable, so the divisions by the page's sides
    // stay valid.
    QSizeF page(595, 842);
    if (m_model->file()) {
        const QSizeF shownSize = m_model->file()->document.displayedSize(m_model->signPage());
        if (shownSize.isValid() && !shownSize.isEmpty())
            page = shownSize;
    }
    // Keeps 20 free at each side and 16 above and below. A 600 by 800 page in a 640 by 632 widget
    // gets the scale min(600 / 600, 600 / 800) = 0.75 and becomes 450 by 600 at (95, 16). The
    // floor of 50 keeps the scale above zero in a tiny widget.
    const double scale = std::min(std::max(width() - 40.0, 50.0) / page.width(),
                                  std::max(height() - 32.0, 50.0) / page.height());
    const QSizeF fitted = page * scale;
    return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

// Resizes from the fixed top left corner and keeps the picture's shape. Width and height are
// fractions of different lengths, so the page's aspect enters the sum: on a 600 by 800 page, a 400
// by 100 picture with width 0.4 gets the height 0.4 * 0.75 / 4 = 0.075, which is 240 by 60.
QRectF SignPage::resized(const QRectF& start, double wantedWidth, double pageAspect, QSize image)
{
    const double shape = double(image.width()) / std::max(1, image.height());
    // The widest the picture may be from where it starts, by width and by height.
    const double largest = std::min(1 - start.x(), (1 - start.y()) * shape / pageAspect);
    // The smallest width is 0.05, but the page's edge comes first: from x = 0.97 only 0.03 is
    // left, so the width is 0.03.
    const double width = std::min(largest, std::max(wantedWidth, std::min(0.05, largest)));
    return QRectF(start.x(), start.y(), width, width * pageAspect / shape);
}

QRectF SignPage::moved(const QRectF& start, QPointF offset)
{
    // Stops at the page's edge with the size unchanged: x 0.7 and width 0.2 moved by 0.3 end at
    // 0.8. The inner max keeps the upper bound from falling below the lower one, which clamp
    // requires.
    const double x = std::clamp(start.x() + offset.x(), 0.0, std::max(0.0, 1 - start.width()));
    const double y = std::clamp(start.y() + offset.y(), 0.0, std::max(0.0, 1 - start.height()));
    return QRectF(x, y, start.width(), start.height());
}

// The result is not clamped, so a point off the paper gives a value below 0 or above 1, and
// mouseReleaseEvent relies on that.
QPointF SignPage::fraction(QPointF point) const
{
    const QRectF page = pageRect();
    return QPointF((point.x() - page.x()) / page.width(), (point.y() - page.y()) / page.height());
}

QRectF SignPage::shown(const QRectF& fractions) const
{
    const QRectF page = pageRect();
    return QRectF(page.x() + fractions.x() * page.width(), page.y() + fractions.y() * page.height(),
                  fractions.width() * page.width(), fractions.height() * page.height());
}

void SignPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF page = pageRect();
    ToolKit::FrostShadow::rounded(painter, page, 0, Frost::isDark() ? 0.5 : 0.22, 10, QPointF(0, 3));
    painter.fillRect(page, Qt::white);
    if (const auto& file = m_model->file(); file && m_cache) {
        const QString key = ThumbnailCache::key(file->id, m_model->signPage(), side);
        // While the picture is missing, every paint asks for it again; the cache's ready signal
        // brings the paint that finds it.
        if (const auto picture = m_cache->cached(key))
            painter.drawImage(page, *picture);
        else
            m_cache->request(file->id, file->data, file->password, m_model->signPage(), side);
    }
    for (const Placement& placement : m_model->placements()) {
        if (placement.pageIndex != m_model->signPage())
            continue;
        const QRectF box = shown(placement.rect);
        painter.drawImage(box, placement.image);
        if (m_model->selectedPlacement() == placement.id) {
            // A white line with black dashes over it reads on any paper and ink.
            const qreal line = Frost::borderWidth();
            const QRectF edge = box.adjusted(line / 2, line / 2, -line / 2, -line / 2);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Qt::white, line));
            painter.drawRect(edge);
            QPen dashes(QColor(0, 0, 0, qRound(255 * PaperButton::discOpacity)), line, Qt::CustomDashLine, Qt::FlatCap,
                        Qt::MiterJoin);
            // Qt counts dash lengths in pen widths, so dividing by the line keeps dashes of 5 and
            // gaps of 4 at any thickness.
            dashes.setDashPattern({5 / line, 4 / line});
            dashes.setMiterLimit(10);
            painter.setPen(dashes);
            painter.drawRect(edge);
            // The resize handle, its centre on the bottom right corner.
            const qreal ring = Frost::design().selectedBorderWidth;
            const QRectF handle(box.bottomRight() - QPointF(8, 8), QSizeF(16, 16));
            painter.setPen(Qt::NoPen);
            // The dark disc is translucent, so white goes under it to give it the same shade over
            // paper and ink.
            painter.setBrush(Qt::white);
            painter.drawEllipse(handle);
            painter.setBrush(QColor(0, 0, 0, qRound(255 * PaperButton::discOpacity)));
            painter.drawEllipse(handle);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Qt::white, ring));
            painter.drawEllipse(handle.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
        }
    }
}

void SignPage::mousePressEvent(QMouseEvent* event)
{
    m_pressAt = event->position();
    m_moved = false;
    m_dragging.reset();
    m_resizing = false;
    // The loop does not stop at the first hit: later placements are painted on top, so the last
    // one under the pointer wins.
    for (const Placement& placement : m_model->placements()) {
        if (placement.pageIndex != m_model->signPage())
            continue;
        const QRectF box = shown(placement.rect);
        // Only the selected placement shows a handle, so only it can be resized. The reach of 10
        // is a little more than the handle's radius of 8.
        const bool corner = QLineF(box.bottomRight(), m_pressAt).length() <= 10 &&
                            m_model->selectedPlacement() == placement.id;
        if (corner || box.contains(m_pressAt)) {
            m_dragging = placement.id;
            m_resizing = corner;
            m_dragStart = placement.rect;
        }
    }
    // A press beside all placements leaves the selection as it is.
    if (m_dragging)
        m_model->setSelectedPlacement(m_dragging);
}

void SignPage::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const QPointF offset = fraction(event->position()) - fraction(m_pressAt);
    // Movement under 2 pixels counts as a click. Once past that, m_moved stays set, so the
    // placement can also be dragged back close to where it began.
    if (!m_moved && QLineF(m_pressAt, event->position()).length() < 2)
        return;
    m_moved = true;
    for (const Placement& placement : m_model->placements()) {
        if (placement.id != *m_dragging)
            continue;
        const QRectF page = pageRect();
        // Worked out from the rectangle at the press and the whole offset since then, not from the
        // last step, so limits hit on the way leave no lasting shift.
        const QRectF rect = m_resizing ? resized(m_dragStart, m_dragStart.width() + offset.x(),
                                                 page.width() / page.height(), placement.image.size())
                                       : moved(m_dragStart, offset);
        m_model->moveSignature(placement.id, rect);
        break;
    }
    update();
}

void SignPage::mouseReleaseEvent(QMouseEvent* event)
{
    // A click on a placement has set m_dragging as well, so it only selects. Otherwise the release
    // point counts, and one outside the page places nothing.
    if (!m_dragging) {
        const QPointF at = fraction(event->position());
        if (at.x() >= 0 && at.x() <= 1 && at.y() >= 0 && at.y() <= 1)
            m_model->placeSignature(at);
    }
    m_dragging.reset();
    update();
}

} // namespace Leafrin
