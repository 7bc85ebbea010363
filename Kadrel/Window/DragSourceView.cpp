/*
 * Tells a drag from a click and runs the drag with the full-size picture as a file. A left press
 * stores its position, a move beyond the threshold clears it and calls beginDrag(), and a release
 * forgets it. beginDrag() exports the file first, then draws a small picture for the mouse, and
 * marks the model as dragging out until the starter returns. The context menu offers copy and save
 * through the same model.
 */
#include "Kadrel/Window/DragSourceView.h"

#include "Kadrel/Export/Exporter.h"
#include "Kadrel/Model/AppModel.h"
#include "ToolKit/Export/DragStarter.h"

#include <QContextMenuEvent>
#include <QLineF>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Kadrel {

DragSourceView::DragSourceView(QWidget* parent) : QWidget(parent), m_starter(std::make_shared<ToolKit::QtDragStarter>())
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Framed picture"));
    setAccessibleDescription(QStringLiteral("Drag it out to use it elsewhere"));
}

DragSourceView::~DragSourceView() = default;

void DragSourceView::setStarter(std::shared_ptr<ToolKit::DragStarter> starter)
{
    // Null is ignored, so beginDrag() can use m_starter without a test.
    if (starter)
        m_starter = std::move(starter);
}

QSizeF DragSourceView::dragPictureSize(const QSizeF& view)
{
    const double width = std::min(view.width(), pictureWidth);
    // A 1040 × 520 view gives 260 × 130, and a 200 × 100 view keeps its size. The lower bound of 1
    // avoids dividing by zero for an empty view.
    return {width, width * view.height() / std::max(view.width(), 1.0)};
}

QMenu* DragSourceView::makeMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QPointer<DragSourceView> self(this);
    menu->addAction(QStringLiteral("Copy Image"), this, [self] {
        // The model is held weakly and may be gone by the time an item is chosen.
        if (self && self->m_model)
            self->m_model->copy();
    });
    menu->addAction(QStringLiteral("Save Image…"), this, [self] {
        if (self && self->m_model)
            self->m_model->save();
    });
    return menu;
}

void DragSourceView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = event->scenePosition();
    event->accept();
}

void DragSourceView::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed.reset();
    event->accept();
}

void DragSourceView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_pressed || !m_model)
        return;
    // Exactly 4 points of travel is still a click.
    if (QLineF(*m_pressed, event->scenePosition()).length() <= threshold)
        return;
    // One press starts at most one drag.
    m_pressed.reset();
    beginDrag();
}

void DragSourceView::beginDrag()
{
    // Must not be null on entry, which mouseMoveEvent() has checked. The local weak pointer stays
    // usable even if this view is deleted during the drag.
    QPointer<AppModel> model = m_model;
    const auto full = model->fullSizeImage();
    const auto file = full ? Exporter::dragFile(full->image, model->suggestedName(), full->unit) : std::nullopt;
    // Without a file there is nothing to hand over, so the user gets a notice and no drag starts.
    if (!file) {
        model->showNotice(QStringLiteral("Couldn't create the image."));
        return;
    }
    auto* data = new QMimeData;
    data->setUrls({*file});

    // The picture keeps the view's shape and is held by its centre, under
    // the mouse; drawn sharp at the screen's density.
    const QSizeF size = dragPictureSize(QSizeF(width(), height()));
    const qreal density = std::max<qreal>(devicePixelRatioF(), 2);
    // Sized in device pixels: 260 × 130 at density 2 makes 520 × 260. At least one pixel each way,
    // since a pixmap without area can't be painted on.
    QPixmap picture(std::max(1, int(std::ceil(size.width() * density))), std::max(1, int(std::ceil(size.height() * density))));
    picture.setDevicePixelRatio(density);
    // A new pixmap's contents are undefined until filled.
    picture.fill(Qt::transparent);
    if (!model->preview().isNull()) {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(0, 0), size), model->preview());
    }
    const QPoint hotSpot(int(std::round(size.width() / 2)), int(std::round(size.height() / 2)));

    // While this is set, the model refuses drops, so the picture can't be dropped back into its
    // own window.
    model->setDraggingOut(true);
    m_starter->start(this, data, picture, hotSpot);
    // The drag may run an event loop in which the model is deleted, so the pointer is tested
    // again.
    if (model)
        model->setDraggingOut(false);
}

void DragSourceView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeMenu(this);
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

} // namespace Kadrel
