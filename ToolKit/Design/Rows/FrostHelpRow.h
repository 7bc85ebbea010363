#pragma once

#include <QWidget>

namespace ToolKit {

class FrostIcon;
class FrostLabel;

// A line of help inside a section: a quiet 34-point symbol tile and, beside
// it, the words in the detail style, wrapping onto as many lines as they need.
class FrostHelpRow : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal iconSide = 34;
    static constexpr int spacing = 12;

    FrostHelpRow(const QString& symbol, const QString& text, QWidget* parent = nullptr);

    FrostIcon* icon() const { return m_icon; }
    FrostLabel* label() const { return m_label; }

private:
    FrostIcon* m_icon;
    FrostLabel* m_label;
};

} // namespace ToolKit
