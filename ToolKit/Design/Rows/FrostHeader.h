#pragma once

#include <QWidget>

namespace ToolKit {

class FrostIcon;
class FrostLabel;

// A window or pane header: an accent icon tile of side 38, the title and an
// optional subtitle (which shrinks to 0.85 of its size before it is cut), and
// trailing content at the far end.
class FrostHeader : public QWidget {
    Q_OBJECT
public:
    FrostHeader(const QString& symbol, const QString& title, const QString& subtitle, QWidget* trailing = nullptr,
                QWidget* parent = nullptr);

    FrostIcon* icon() const { return m_icon; }
    FrostLabel* titleLabel() const { return m_title; }
    // None when the subtitle is empty.
    FrostLabel* subtitleLabel() const { return m_subtitle; }

private:
    FrostIcon* m_icon;
    FrostLabel* m_title;
    FrostLabel* m_subtitle = nullptr;
};

// A small section title in semibold with trailing content at the far end.
class FrostSectionTitle : public QWidget {
    Q_OBJECT
public:
    explicit FrostSectionTitle(const QString& title, QWidget* trailing = nullptr, QWidget* parent = nullptr);
    // With a symbol before the text (a titled section's title row).
    FrostSectionTitle(const QString& title, const QString& symbol, QWidget* trailing, QWidget* parent = nullptr);

    FrostLabel* titleLabel() const { return m_title; }

private:
    FrostLabel* m_title;
};

} // namespace ToolKit
