#include "ToolKit/Character/ChipPortrait.h"

#include "ToolKit/Character/ChipImages.h"

#include <QAccessibleWidget>
#include <QPainter>

namespace ToolKit {
namespace {

// A joint as a point of the frame's unit square; a missing one is the centre.
QPointF unitJoint(const ChipImages& images, const QString& name)
{
    return images.joints.value(name, QPointF(50, 50)) / 100.0;
}

void layer(QPainter& painter, const QRectF& frame, const ChipImages& images, const QString& part)
{
    const auto found = images.images.constFind(part);
    if (found != images.images.constEnd())
        painter.drawImage(frame, found.value());
}

// A part turned by `degrees` (clockwise on screen) about a joint of the frame.
void turned(QPainter& painter, const QRectF& frame, const ChipImages& images, const QString& part,
            const QPointF& joint, double degrees)
{
    const QPointF pivot(frame.left() + joint.x() * frame.width(), frame.top() + joint.y() * frame.height());
    painter.save();
    painter.translate(pivot);
    painter.rotate(degrees);
    painter.translate(-pivot);
    layer(painter, frame, images, part);
    painter.restore();
}

// The character is decoration: assistive technology passes over it.
class HiddenPortrait : public QAccessibleWidget {
public:
    explicit HiddenPortrait(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}
    QAccessible::State state() const override
    {
        QAccessible::State hidden = QAccessibleWidget::state();
        hidden.invisible = true;
        return hidden;
    }
};

QAccessibleInterface* portraitAccessible(const QString& key, QObject* object)
{
    if (key == QLatin1String(ChipPortrait::staticMetaObject.className()) && object && object->isWidgetType())
        return new HiddenPortrait(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

QString ChipPortrait::raw(Eyes eyes)
{
    switch (eyes) {
    case Eyes::open: return QStringLiteral("open");
    case Eyes::happy: return QStringLiteral("happy");
    case Eyes::shut: return QStringLiteral("shut");
    }
    return {};
}

QString ChipPortrait::raw(Mouth mouth)
{
    switch (mouth) {
    case Mouth::smile: return QStringLiteral("smile");
    case Mouth::open: return QStringLiteral("open");
    case Mouth::none: return QStringLiteral("none");
    }
    return {};
}

std::optional<ChipPortrait::Eyes> ChipPortrait::eyesFromRaw(const QString& text)
{
    for (const Eyes eyes : {Eyes::open, Eyes::happy, Eyes::shut}) {
        if (raw(eyes) == text)
            return eyes;
    }
    return std::nullopt;
}

std::optional<ChipPortrait::Mouth> ChipPortrait::mouthFromRaw(const QString& text)
{
    for (const Mouth mouth : {Mouth::smile, Mouth::open, Mouth::none}) {
        if (raw(mouth) == text)
            return mouth;
    }
    return std::nullopt;
}

ChipPortrait::ChipPortrait(QString id, QString shape, Eyes eyes, Mouth mouth, double arms, QWidget* parent)
    : QWidget(parent), m_id(std::move(id)), m_shape(std::move(shape)), m_eyes(eyes), m_mouth(mouth), m_arms(arms)
{
    static const bool installed = [] {
        QAccessible::installFactory(&portraitAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ChipPortrait::setEyes(Eyes eyes)
{
    if (m_eyes != eyes) {
        m_eyes = eyes;
        update();
    }
}

void ChipPortrait::setMouth(Mouth mouth)
{
    if (m_mouth != mouth) {
        m_mouth = mouth;
        update();
    }
}

void ChipPortrait::setArms(double arms)
{
    if (m_arms != arms) {
        m_arms = arms;
        update();
    }
}

QRectF ChipPortrait::frameIn(const QRectF& room)
{
    const qreal side = std::min(room.width(), room.height());
    return QRectF(room.center().x() - side / 2, room.center().y() - side / 2, side, side);
}

void ChipPortrait::paint(QPainter& painter, const QRectF& room, const QString& id, const QString& shape, Eyes eyes,
                         Mouth mouth, double arms)
{
    const auto images = ChipImages::load(id, shape);
    paint(painter, room, images.get(), eyes, mouth, arms);
}

void ChipPortrait::paint(QPainter& painter, const QRectF& room, const ChipImages* images, Eyes eyes, Mouth mouth,
                         double arms)
{
    if (!images)
        return;
    const QRectF frame = frameIn(room);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    turned(painter, frame, *images, QStringLiteral("arm-far"), unitJoint(*images, QStringLiteral("shoulderFar")),
           arms * -150.0);
    layer(painter, frame, *images, QStringLiteral("leg-far"));
    layer(painter, frame, *images, QStringLiteral("leg-near"));
    layer(painter, frame, *images, QStringLiteral("body"));
    layer(painter, frame, *images, QStringLiteral("eyes-") + raw(eyes));
    if (mouth != Mouth::none)
        layer(painter, frame, *images, QStringLiteral("mouth-") + raw(mouth));
    turned(painter, frame, *images, QStringLiteral("arm-near"), unitJoint(*images, QStringLiteral("shoulderNear")),
           arms * 150.0);
    painter.restore();
}

void ChipPortrait::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_id, m_shape, m_eyes, m_mouth, m_arms);
}

} // namespace ToolKit
