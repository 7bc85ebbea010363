#pragma once

#include "Catch/Side/SideCard.h"

class QVBoxLayout;

namespace Catch {

// The dark rounded card that holds the choice list, the done card and the
// note card: a column of content 8 points apart, 12 points inside its edge,
// exactly `width` wide however wide its content asks to be.
class FloatingCard : public SideCard {
    Q_OBJECT
public:
    explicit FloatingCard(qreal width, QWidget* parent = nullptr);

    qreal cardWidth() const { return m_width; }
    // The column the content goes in.
    QVBoxLayout* column() const { return m_column; }
    // The room the content has across.
    qreal contentWidth() const { return m_width - 24; }

    QSize cardSize() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_width;
    QVBoxLayout* m_column;
};

} // namespace Catch
