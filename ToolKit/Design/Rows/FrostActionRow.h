#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"

#include <optional>

namespace ToolKit {

// A clickable row: symbol, title and optional detail, an optional shortcut
// key cap and a chevron, on a bordered surface that rises while hovered.
// Compact rows are at least 36 tall, others at least 44.
class FrostActionRow : public FrostPressable {
    Q_OBJECT
public:
    FrostActionRow(const QString& symbol, const QString& title, std::optional<QString> detail,
                   std::optional<QString> shortcut, bool compact, QWidget* parent = nullptr);

    static constexpr qreal padding = 12;
    static constexpr qreal spacing = 12;
    static constexpr qreal symbolFrame = 22;

    bool compact() const { return m_compact; }
    qreal minimumHeight() const { return m_compact ? 36 : 44; }
    // Where the key cap is drawn, or an empty rectangle without a shortcut.
    QRectF keyRect() const;
    QRectF chevronRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paint(QPainter& painter) override;
    bool hits(const QPointF& point) const override;

private:
    qreal textHeight() const;

    QString m_symbol;
    QString m_title;
    QString m_detail;
    std::optional<QString> m_shortcut;
    bool m_compact;
};

} // namespace ToolKit
