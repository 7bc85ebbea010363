#include "ToolKit/Design/Layout/DrawnText.h"

#include "Platform/Drawing/TextReport.h"

#include <QGraphicsEffect>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <algorithm>

namespace ToolKit {
namespace {

// The symbols are glyphs of the private use area, drawn as text.
bool symbolOnly(const QString& text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0xe000 && c.unicode() <= 0xf8ff; });
}

// Whether a widget is drawn through a picture of its graphics effect.
bool drawnThroughEffect(const QWidget& widget)
{
    const QGraphicsEffect* effect = widget.graphicsEffect();
    return effect && effect->isEnabled();
}

// The part of a widget its parents up to the root leave in sight, in the
// widget's coordinates: what a render of the root paints of it.
QRect inSight(const QWidget& widget, const QWidget& root)
{
    QRect seen = widget.rect();
    QPoint offset;
    for (const QWidget* inner = &widget; inner != &root && inner->parentWidget(); inner = inner->parentWidget()) {
        offset += inner->pos();
        seen &= inner->parentWidget()->rect().translated(-offset);
    }
    return seen;
}

// Draws the part of a widget (and what it holds) in the region on the
// device, where the widget may be in its own paint event now (a window
// walked at its first paint): the region is given, as a render inside a
// render with none paints nothing.
void renderOn(QWidget& widget, const QRect& region, QPaintDevice& device, QWidget::RenderFlags flags)
{
    const bool inPaint = widget.testAttribute(Qt::WA_WState_InPaintEvent);
    widget.setAttribute(Qt::WA_WState_InPaintEvent, false);
    widget.render(&device, QPoint(), QRegion(region), flags);
    widget.setAttribute(Qt::WA_WState_InPaintEvent, inPaint);
}

} // namespace

// Claims every feature, so the painter hands it texts and pictures as they
// are drawn, untransformed, and keeps them; draws nothing.
class DrawnText::Engine : public QPaintEngine {
public:
    explicit Engine(DrawnText& device)
        : QPaintEngine(AllFeatures)
        , m_device(device)
    {
    }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return User; }

    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF& rect, const QPixmap&, const QRectF&) override { picture(rect); }
    void drawImage(const QRectF& rect, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        picture(rect);
    }

    void drawTextItem(const QPointF& baseline, const QTextItem& item) override
    {
        const QWidget* widget = paintedOn();
        if (!widget || item.text().isEmpty())
            return;
        const QRectF box(baseline.x(), baseline.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        m_device.m_texts[widget] << Piece{item.text(), painter()->combinedTransform().mapRect(box), symbolOnly(item.text())};
    }

private:
    // The widget whose painter draws now; null for a painter on something else.
    const QWidget* paintedOn() const
    {
        const QPaintDevice* device = painter() ? painter()->device() : nullptr;
        return device && device->devType() == QInternal::Widget ? static_cast<const QWidget*>(device) : nullptr;
    }

    void picture(const QRectF& rect)
    {
        if (const QWidget* widget = paintedOn())
            m_device.m_pictures[widget] << painter()->combinedTransform().mapRect(rect);
    }

    DrawnText& m_device;
};

DrawnText::DrawnText(const QWidget& like)
    : m_like(like)
    , m_engine(std::make_unique<Engine>(*this))
{
}

DrawnText::~DrawnText() = default;

QPaintEngine* DrawnText::paintEngine() const { return m_engine.get(); }

int DrawnText::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return std::max(m_like.width(), 1);
    case PdmHeight:
        return std::max(m_like.height(), 1);
    case PdmWidthMM:
        return m_like.widthMM();
    case PdmHeightMM:
        return m_like.heightMM();
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    // Texts are measured as on the widget's own screen.
    case PdmDpiX:
        return m_like.logicalDpiX();
    case PdmDpiY:
        return m_like.logicalDpiY();
    case PdmPhysicalDpiX:
        return m_like.physicalDpiX();
    case PdmPhysicalDpiY:
        return m_like.physicalDpiY();
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    }
    return 0;
}

void DrawnText::render(QWidget& root)
{
    renderOn(root, root.rect(), *this, QWidget::DrawWindowBackground | QWidget::DrawChildren);
    // A graphics effect draws its widget into a picture of its own, out of
    // sight here: what the widget holds, where its parents show it, is
    // drawn again, straight. Those painters reported their texts already,
    // while the effect drew them.
    QList<QWidget*> widgets{&root};
    widgets << root.findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if ((widget != &root && !widget->isVisibleTo(&root)) || !drawnThroughEffect(*widget) ||
            inSight(*widget, root).isEmpty())
            continue;
        for (QObject* object : widget->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (!child || child->isWindow() || !child->isVisibleTo(&root))
                continue;
            const QRect seen = inSight(*child, root);
            if (seen.isEmpty())
                continue;
            const Platform::TextReport aside(*child);
            renderOn(*child, seen, *this, QWidget::DrawChildren);
        }
    }
}

} // namespace ToolKit
