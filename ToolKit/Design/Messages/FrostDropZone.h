#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"

namespace ToolKit {

class FrostLabel;
class FrostSymbol;

// A large panel with a dashed border where files can be dropped. The caller
// watches the drag and says when it is over the zone; the zone lights up
// then (accent symbol and border, raised fill).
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
    // As wide as it may be: narrower only when less is offered.
    QSize sizeHint() const override;

protected:
    void paint(QPainter& painter) override;

private:
    bool m_targeted;
    FrostSymbol* m_symbol;
    FrostLabel* m_title = nullptr;
    FrostLabel* m_detail = nullptr;
};

} // namespace ToolKit
