#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"

namespace ToolKit {

class FrostLabel;
class FrostSymbol;

// A large panel with a dashed border where files can be dropped. The caller
// watches the drag and says when it is over the zone; the zone lights up
// then (accent symbol and border, raised fill). The zone takes the room its
// layout gives it and shows the panel centred in it: at most 420 wide
// (narrower when less is offered) and as tall as its content.
class FrostDropZone : public FrostWidget {
    Q_OBJECT
public:
    FrostDropZone(const QString& symbol, const QString& title, const QString& detail, bool targeted,
                  QWidget* actions = nullptr, QWidget* parent = nullptr);

    static constexpr int maximumZoneWidth = 420;
    static constexpr int padding = 28;

    bool targeted() const { return m_targeted; }
    void setTargeted(bool targeted);
    FrostSymbol* symbolView() const { return m_symbol; }
    // The title, which a caller may change while the zone shows.
    FrostLabel* titleLabel() const { return m_title; }
    // None for an empty detail.
    FrostLabel* detailLabel() const { return m_detail; }
    qreal borderWidth() const { return m_targeted ? 2 : 1.5; }
    qreal disabledOpacity() const override { return 1; }
    // The panel itself, centred in the zone.
    QWidget* plate() const { return m_plate; }

protected:
    // The zone itself is clear; its panel draws.
    void paint(QPainter&) override {}

private:
    friend class FrostDropPlate;
    void paintPlate(QPainter& painter, const QRectF& area) const;

    bool m_targeted;
    QWidget* m_plate;
    FrostSymbol* m_symbol;
    FrostLabel* m_title = nullptr;
    FrostLabel* m_detail = nullptr;
};

} // namespace ToolKit
