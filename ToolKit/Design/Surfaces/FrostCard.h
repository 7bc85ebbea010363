#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"

class QGraphicsDropShadowEffect;
class QVBoxLayout;

namespace ToolKit {

// A card: content padded on all four edges on a glass surface of a corner
// radius. Its shadow falls outside its bounds, so it is cast by Qt's drop
// shadow effect rather than painted.
class FrostCard : public FrostWidget {
    Q_OBJECT
public:
    FrostCard(qreal padding, qreal radius, QWidget* parent = nullptr);

    // The column the content goes into.
    QVBoxLayout* contentLayout() const { return m_layout; }

    void setLifted(bool lifted);
    bool lifted() const { return m_lifted; }
    // Chosen cards carry the selected border.
    void setChosen(bool chosen);
    bool chosen() const { return m_chosen; }
    qreal radius() const { return m_radius; }
    qreal disabledOpacity() const override { return 1; }

    void resetViewState() override;

protected:
    void paint(QPainter& painter) override;

private:
    void castShadow();

    qreal m_radius;
    bool m_lifted = false;
    bool m_chosen = false;
    QVBoxLayout* m_layout;
    QGraphicsDropShadowEffect* m_shadow = nullptr;
};

// A recessed well around its content: the well colour with a border.
class FrostWell : public FrostWidget {
    Q_OBJECT
public:
    FrostWell(qreal radius, QWidget* parent = nullptr);
    QVBoxLayout* contentLayout() const { return m_layout; }
    qreal disabledOpacity() const override { return 1; }

protected:
    void paint(QPainter& painter) override;

private:
    qreal m_radius;
    QVBoxLayout* m_layout;
};

} // namespace ToolKit
