#pragma once

#include "ToolKit/Character/ChipPortrait.h"

#include <QWidget>
#include <functional>
#include <optional>

class QMenu;

namespace Catch {

// The face at the panel's outer edge: the drawn character (150 points) or,
// in the quiet look or without a character, the round badge (76 points),
// grown and tilted as the stage asks, with its shadow. The widget leaves room
// around the face for both.
class SideFace : public QWidget {
    Q_OBJECT
public:
    static constexpr int room = 40;

    struct Look {
        std::optional<QString> chip;  // the character's picture set; none: the badge
        QString symbol;               // the badge's symbol
        bool lit = false;             // the badge's ring
        ToolKit::ChipPortrait::Eyes eyes = ToolKit::ChipPortrait::Eyes::open;
        ToolKit::ChipPortrait::Mouth mouth = ToolKit::ChipPortrait::Mouth::smile;
        double arms = 0;
    };

    explicit SideFace(QWidget* parent = nullptr);

    void setLook(const Look& look);
    // How far the arms are raised now, while the look's stage moves them.
    void setArms(double arms);
    const Look& look() const { return m_look; }
    // Scale about the centre, and a turn in degrees (clockwise on screen).
    void setPose(double scale, double degrees);
    double scale() const { return m_scale; }
    double tilt() const { return m_tilt; }
    // The face's own side: 150 for the character, 76 for the badge.
    int side() const { return m_look.chip ? 150 : 76; }
    QRect faceRect() const { return rect().adjusted(room, room, -room, -room); }
    QSize sizeHint() const override { return {side() + 2 * room, side() + 2 * room}; }

    // Makes the secondary-click menu.
    std::function<QMenu*(QWidget* parent)> menu;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    Look m_look;
    double m_scale = 1;
    double m_tilt = 0;
};

} // namespace Catch
