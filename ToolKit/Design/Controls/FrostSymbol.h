#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"
#include "ToolKit/Design/Frost/Frost.h"

#include <optional>

namespace ToolKit {

// A symbol picture at a text size in a colour token, centred in its frame
// (as wide as the symbol unless a frame width is given).
class FrostSymbol : public FrostWidget {
    Q_OBJECT
public:
    FrostSymbol(const QString& name, qreal size, Frost::Token color, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    void setColor(Frost::Token color);
    // A fixed colour instead of the token (a caller's tint).
    void setColorOverride(std::optional<QColor> color);
    QColor drawnColor() const;
    void setFrameWidth(qreal width);
    // Opacity while disabled (1: none of its own).
    void setDisabledOpacity(qreal opacity) { m_disabledOpacity = opacity; }
    qreal disabledOpacity() const override { return m_disabledOpacity; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paint(QPainter& painter) override;

private:
    QString m_name;
    qreal m_size;
    Frost::Token m_color;
    std::optional<QColor> m_override;
    qreal m_frameWidth = 0;
    qreal m_disabledOpacity = 1;
};

} // namespace ToolKit
