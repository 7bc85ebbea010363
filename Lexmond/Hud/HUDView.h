#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

namespace Lexmond {

// The note's plate: the symbol in its tone, one line of text and, with a
// title, one small glass button. 40 points high; as wide as its content.
class HUDView : public QWidget {
    Q_OBJECT
public:
    HUDView(const QString& symbol, const QString& text, std::optional<QString> actionTitle,
            std::function<void()> action, QWidget* parent = nullptr);

    // The symbol's tone: success for a tick, warning for a triangle or a
    // magnifying glass, none otherwise.
    static std::optional<QColor> tone(const QString& symbol);

    QString text() const { return m_text; }
    bool hasButton() const { return m_hasButton; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QString m_text;
    bool m_hasButton;
};

} // namespace Lexmond
