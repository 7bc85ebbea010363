#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"

namespace Leafrin {

// The small round button that sits on top of paper (a page, a signature's
// picture): a white symbol on a dark disc with a white ring, readable on
// any page. Its help is both the tooltip and the accessible name.
class PaperButton : public ToolKit::FrostPressable {
    Q_OBJECT
public:
    PaperButton(const QString& symbol, const QString& help, QWidget* parent = nullptr);

    static constexpr int side = 22;
    static constexpr qreal symbolSize = 10;
    static constexpr qreal discOpacity = 0.62;

    QString symbol() const { return m_symbol; }

    QSize sizeHint() const override { return QSize(side, side); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paint(QPainter& painter) override;
    bool hits(const QPointF& point) const override;

private:
    QString m_symbol;
};

} // namespace Leafrin
