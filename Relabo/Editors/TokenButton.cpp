#include "Relabo/Editors/TokenButton.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"
#include "Platform/Drawing/TextReport.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

using ToolKit::Frost;

namespace Relabo {
namespace {

QFont tokenFont() { return Frost::font(ToolKit::FrostText::caption, QFont::DemiBold); }

} // namespace

TokenButton::TokenButton(const QString& token, QWidget* parent)
    : FrostPressable(parent)
    , m_token(token)
{
    setToolTip(QStringLiteral("Adds ") + token + QStringLiteral(" to the end of the template"));
    setAccessibleName(token);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor TokenButton::fillColor() const { return isDown() ? Frost::fillStrong() : Frost::surfaceRaised(); }

QSize TokenButton::sizeHint() const
{
    return QSize(qCeil(QFontMetricsF(tokenFont()).horizontalAdvance(m_token)) + 2 * padding, height);
}

void TokenButton::paint(QPainter& painter)
{
    const QRectF bounds = rect();
    ToolKit::FrostSurface::fillRounded(painter, bounds, Frost::smallRadius(), fillColor());
    ToolKit::FrostSurface::borderRounded(painter, bounds, Frost::smallRadius(), Frost::borderWidth(),
                                         Frost::borderStrong());
    const QRectF words = bounds.adjusted(padding, 0, -padding, 0);
    Platform::TextReport::add(*this, {.rect = words, .text = m_token, .font = tokenFont(), .alignment = Qt::AlignCenter});
    painter.setFont(tokenFont());
    painter.setPen(Frost::text());
    painter.drawText(bounds, Qt::AlignCenter, m_token);
}

} // namespace Relabo
