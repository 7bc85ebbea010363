#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"
#include "ToolKit/Design/Frost/Frost.h"

namespace ToolKit {

// A pill-shaped button that shows an on state it does not own: the caller's
// click handler decides what a click does, usually flipping the state.
class FrostChip : public FrostPressable {
    Q_OBJECT
public:
    FrostChip(const QString& title, const QString& symbol, bool on, QWidget* parent = nullptr);

    static constexpr qreal padding = 12;
    static constexpr qreal spacing = 5;
    static constexpr qreal symbolSize = 10;

    QString title() const { return m_title; }
    bool isOn() const { return m_on; }
    void setOn(bool on);
    // The border as drawn now: its colour token and width.
    Frost::Token borderToken() const;
    qreal borderWidth() const;
    QFont titleFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paint(QPainter& painter) override;
    bool hits(const QPointF& point) const override;

private:
    QString m_title;
    QString m_symbol;
    bool m_on;
};

// A pill with a title and a small round remove button at its trailing end.
class FrostRemovableChip : public FrostWidget {
    Q_OBJECT
public:
    FrostRemovableChip(const QString& title, const QString& symbol, const QString& removeHelp,
                       QWidget* parent = nullptr);

    static constexpr qreal leadingPadding = 12;
    static constexpr qreal trailingPadding = 6;
    static constexpr qreal spacing = 6;
    static constexpr qreal removeSide = 16;

    QString title() const { return m_title; }
    FrostPressable* removeButton() const { return m_remove; }
    qreal disabledOpacity() const override { return 1; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void removeRequested();

protected:
    void paint(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_title;
    QString m_symbol;
    FrostPressable* m_remove;
};

} // namespace ToolKit
