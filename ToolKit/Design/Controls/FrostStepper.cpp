#include "ToolKit/Design/Controls/FrostStepper.h"

#include "ToolKit/Design/Controls/StepByArrowKey.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Frost/MonoDigits.h"
#include "ToolKit/Design/Surfaces/FrostPill.h"
#include "Platform/Drawing/TextReport.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <limits>

namespace ToolKit {
namespace {

constexpr qreal kSymbolSize = 10;

QFont numberFont()
{
    return Frost::font(FrostText::label, QFont::DemiBold);
}

} // namespace

FrostStepper::FrostStepper(qint64 value, qint64 lower, qint64 upper, qint64 step, const QString& unit,
                           QWidget* parent)
    : FrostWidget(parent)
    , m_value(value)
    , m_lower(lower)
    , m_upper(std::max(lower, upper))
    , m_step(step)
    , m_unit(unit)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

void FrostStepper::setValue(qint64 value)
{
    if (m_value == value)
        return;
    m_value = value;
    updateGeometry();
    update();
}

qint64 FrostStepper::stepped(bool up) const
{
    qint64 result = 0;
    if (up) {
        if (__builtin_add_overflow(m_value, m_step, &result))
            result = m_step > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
        return std::min(result, m_upper);
    }
    if (__builtin_sub_overflow(m_value, m_step, &result))
        result = m_step > 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return std::max(result, m_lower);
}

void FrostStepper::write(qint64 value)
{
    if (value == m_value)
        return;
    m_value = value;
    updateGeometry();
    update();
    emit valueChanged(value);
}

void FrostStepper::stepDown()
{
    if (isEnabled() && minusOpen())
        write(stepped(false));
}

void FrostStepper::stepUp()
{
    if (isEnabled() && plusOpen())
        write(stepped(true));
}

QString FrostStepper::numberText(qint64 value, const QString& unit)
{
    const QString number = QString::number(value);
    if (unit.isEmpty())
        return number;
    if (unit == u"%")
        return number + unit;
    return number + QLatin1Char(' ') + unit;
}

QString FrostStepper::numberText() const
{
    return numberText(m_value, m_unit);
}

qreal FrostStepper::numberFrameWidth() const
{
    const qreal minimum = m_unit.isEmpty() ? 26 : 54;
    return std::max(minimum, std::ceil(MonoDigits::width(numberFont(), numberText())));
}

QRectF FrostStepper::minusRect() const
{
    return QRectF(0, (height() - buttonSide) / 2, buttonSide, buttonSide);
}

QRectF FrostStepper::plusRect() const
{
    return QRectF(buttonSide + spacing + numberFrameWidth() + spacing, (height() - buttonSide) / 2, buttonSide,
                  buttonSide);
}

QSize FrostStepper::sizeHint() const
{
    return QSize(static_cast<int>(std::ceil(2 * buttonSide + 2 * spacing + numberFrameWidth())),
                 static_cast<int>(buttonSide));
}

void FrostStepper::mousePressEvent(QMouseEvent* event)
{
    m_pressed = 0;
    if (event->button() != Qt::LeftButton)
        return;
    const FrostPill pill;
    if (pill.path(minusRect()).contains(event->position()) && minusOpen())
        m_pressed = -1;
    else if (pill.path(plusRect()).contains(event->position()) && plusOpen())
        m_pressed = 1;
}

void FrostStepper::mouseReleaseEvent(QMouseEvent* event)
{
    const int pressed = m_pressed;
    m_pressed = 0;
    const FrostPill pill;
    if (pressed < 0 && pill.path(minusRect()).contains(event->position()))
        stepDown();
    else if (pressed > 0 && pill.path(plusRect()).contains(event->position()))
        stepUp();
}

void FrostStepper::keyPressEvent(QKeyEvent* event)
{
    if (!stepByArrowKey(*event, [this] { stepUp(); }, [this] { stepDown(); }))
        FrostWidget::keyPressEvent(event);
}

void FrostStepper::paint(QPainter& painter)
{
    const FrostPill pill;
    const auto button = [&](const QRectF& circle, bool open, const QString& symbol) {
        pill.fill(painter, circle, Frost::surface());
        pill.innerBorder(painter, circle, Frost::borderWidth(), open ? Frost::borderStrong() : Frost::border());
        Frost::drawSymbol(symbol, painter, circle, kSymbolSize, open ? Frost::text() : Frost::tertiary());
    };
    const QString minusSymbol = QStringLiteral("minus");
    const QString plusSymbol = QStringLiteral("plus");
    button(minusRect(), minusOpen(), minusSymbol);
    button(plusRect(), plusOpen(), plusSymbol);
    painter.setPen(Frost::text());
    const QRectF number(buttonSide + spacing, 0, numberFrameWidth(), height());
    Platform::TextReport::add(*this, {.rect = number, .text = numberText(), .font = numberFont(), .alignment = Qt::AlignCenter});
    MonoDigits::draw(painter, numberFont(), number, Qt::AlignCenter, numberText());
}

} // namespace ToolKit
