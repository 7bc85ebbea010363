#pragma once

#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace ToolKit {

class FrostCard;
class FrostSectionTitle;

// A titled section: an optional title row (with an optional symbol and
// trailing content, shown only with a title) above a card whose rows stand
// `spacing` apart.
class FrostSection : public QWidget {
    Q_OBJECT
public:
    FrostSection(std::optional<QString> title, std::optional<QString> symbol, qreal spacing,
                 QWidget* trailing = nullptr, QWidget* parent = nullptr);

    // Adds a row to the card.
    void addRow(QWidget* row);
    // The column of rows inside the card.
    QVBoxLayout* contentLayout() const;
    FrostCard* card() const { return m_card; }
    // None without a title.
    FrostSectionTitle* titleRow() const { return m_title; }

private:
    FrostSectionTitle* m_title = nullptr;
    FrostCard* m_card;
    QVBoxLayout* m_rows;
};

} // namespace ToolKit
