#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"

namespace ToolKit {

// A symbol on a square tile with continuous corners: an accent tile with the
// symbol in the accent's ink, or a quiet raised tile with the text colour.
// The tile always takes its colours from the theme.
class FrostIcon : public FrostWidget {
    Q_OBJECT
public:
    FrostIcon(const QString& symbol, qreal side, bool quiet, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    qreal side() const { return m_side; }
    bool quiet() const { return m_quiet; }
    qreal disabledOpacity() const override { return 1; }

    // Draws a tile of side rect.width() at the rectangle's top left.
    static void paintTile(QPainter& painter, const QRectF& rect, const QString& symbol, bool quiet);
    static qreal cornerRadius(qreal side) { return side * 0.28; }
    static qreal symbolSize(qreal side) { return side * 0.46; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paint(QPainter& painter) override;

private:
    QString m_symbol;
    qreal m_side;
    bool m_quiet;
};

} // namespace ToolKit
