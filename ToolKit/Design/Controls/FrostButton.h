#pragma once

#include "ToolKit/Design/Controls/FrostButtonStyle.h"
#include "ToolKit/Design/Controls/FrostWidget.h"
#include "ToolKit/Design/Frost/Frost.h"

namespace ToolKit {

// A text button (with an optional symbol before the text) in one of the
// design's styles, with hover, press and disabled looks.
class FrostButton : public FrostPressable {
    Q_OBJECT
public:
    FrostButton(const QString& title, FrostButtonStyle style = FrostButtonStyle::frost(),
                const QString& symbol = QString(), QWidget* parent = nullptr);

    static constexpr qreal symbolGap = 6;
    static constexpr qreal pressedScale = 0.98;
    static constexpr qreal pressTint = 0.12;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    FrostButtonStyle style() const { return m_style; }

    qreal radius() const;
    qreal horizontalPadding() const { return m_style.small ? 12 : 18; }
    qreal controlHeight() const;
    // The colours as drawn now.
    QColor fillColor() const;
    QColor labelColor() const;
    QColor borderColor() const;
    // How far the hover and press looks have come in now, 0 to 1; each eases
    // out over 0.12 s.
    qreal hoverAmount() const;
    qreal pressAmount() const;
    // The scale the button is drawn at now: 0.98 when fully pressed.
    qreal scale() const { return 1 - (1 - pressedScale) * pressAmount(); }
    static constexpr double easeSeconds = 0.12;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paint(QPainter& painter) override;
    bool hits(const QPointF& point) const override;
    void hoverChanged() override;
    void pressChanged() override;

private:
    QString m_title;
    FrostButtonStyle m_style;
    QString m_symbol;
};

// A round button with an icon only; its help text is the tooltip and the
// accessible name. A tint colours the icon only.
class FrostIconButton : public FrostPressable {
    Q_OBJECT
public:
    FrostIconButton(const QString& symbol, const QString& help, std::optional<QColor> tint = std::nullopt,
                    QWidget* parent = nullptr);

    static constexpr int side = 30;
    static constexpr qreal symbolSize = 12;

    QString symbol() const { return m_symbol; }
    std::optional<QColor> tint() const { return m_tint; }

    QSize sizeHint() const override { return QSize(side, side); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paint(QPainter& painter) override;
    bool hits(const QPointF& point) const override;

private:
    QString m_symbol;
    std::optional<QColor> m_tint;
};

// The round icon button bound to an on/off value; on, it takes the selected colours.
class FrostIconToggle : public FrostPressable {
    Q_OBJECT
public:
    FrostIconToggle(const QString& symbol, const QString& help, bool on, QWidget* parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);

    QSize sizeHint() const override { return QSize(FrostIconButton::side, FrostIconButton::side); }
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void toggled(bool on);

protected:
    void paint(QPainter& painter) override;
    bool hits(const QPointF& point) const override;
    void activate() override;

private:
    QString m_symbol;
    bool m_on;
};

} // namespace ToolKit
