#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"
#include "ToolKit/Design/Frost/FrostTone.h"

#include <functional>

namespace ToolKit {

class FrostIconButton;
class FrostLabel;

// A card-sized message in a tone: symbol, title, an optional message that
// wraps, optional actions below it, and a dismiss button when the caller can
// dismiss it (hiding it is the caller's job).
class FrostCallout : public FrostWidget {
    Q_OBJECT
public:
    FrostCallout(const QString& symbol, const QString& title, const QString& message, FrostTone tone,
                 std::function<void()> dismiss = {}, QWidget* actions = nullptr, QWidget* parent = nullptr);

    static constexpr qreal tint = 0.09;
    static constexpr qreal ring = 0.45;

    FrostTone tone() const { return m_tone; }
    FrostLabel* titleLabel() const { return m_title; }
    // None for an empty message.
    FrostLabel* messageLabel() const { return m_message; }
    // None without a dismiss action.
    FrostIconButton* dismissButton() const { return m_dismiss; }
    qreal disabledOpacity() const override { return 1; }

    // The tinted surface and ring a message of a tone stands on.
    static void paintPlate(QPainter& painter, const QRectF& rect, qreal radius, FrostTone tone);

protected:
    void paint(QPainter& painter) override;

private:
    FrostTone m_tone;
    FrostLabel* m_title;
    FrostLabel* m_message = nullptr;
    FrostIconButton* m_dismiss = nullptr;
};

// A compact banner in a tone: symbol, one or two lines of text, an optional
// action button (only with both a title and an action) and an optional
// dismiss button.
class FrostNotice : public FrostWidget {
    Q_OBJECT
public:
    FrostNotice(const QString& symbol, const QString& text, FrostTone tone, const QString& actionTitle = QString(),
                std::function<void()> action = {}, std::function<void()> dismiss = {}, QWidget* parent = nullptr);

    FrostLabel* textLabel() const { return m_text; }
    // None unless both an action title and an action were given.
    FrostPressable* actionButton() const { return m_action; }
    FrostPressable* dismissButton() const { return m_dismiss; }
    qreal disabledOpacity() const override { return 1; }

    QSize minimumSizeHint() const override;

protected:
    void paint(QPainter& painter) override;

private:
    FrostTone m_tone;
    FrostLabel* m_text;
    FrostPressable* m_action = nullptr;
    FrostPressable* m_dismiss = nullptr;
};

// A small hint in the secondary colour with an information symbol; its
// tooltip is the help text, or the hint itself without one.
class FrostHint : public QWidget {
    Q_OBJECT
public:
    explicit FrostHint(const QString& text, const QString& help = QString(), QWidget* parent = nullptr);
    FrostLabel* textLabel() const { return m_text; }

private:
    FrostLabel* m_text;
};

} // namespace ToolKit
