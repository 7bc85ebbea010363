#pragma once

#include "Catch/Side/SideCard.h"

#include <QTimer>

namespace Catch {

// The light speech card of one-line news ("On it…"): a title, an optional
// second line of at most three lines, and a spinner while busy. Never wider
// than 250 points.
class Bubble : public SideCard {
    Q_OBJECT
public:
    static constexpr qreal maxWidth = 250;

    Bubble(const QString& title, const QString& detail, bool busy, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    const QString& detail() const { return m_detail; }
    bool busy() const { return m_busy; }

    QSize cardSize() const override;
    // The detail's lines as drawn.
    QStringList detailLines() const;
    // Where the title starts, from the card's leading edge.
    qreal titleInset() const { return kPaddingX + (m_busy ? kSpinner + kSpacing : 0); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    static constexpr qreal kPaddingX = 15;
    static constexpr qreal kPaddingY = 11;
    static constexpr qreal kSpinner = 16;
    static constexpr qreal kSpacing = 10;

    QFont titleFont() const;
    QFont detailFont() const;
    qreal textWidth() const;

    QString m_title;
    QString m_detail;
    bool m_busy;
    QTimer m_spin;
    int m_turn = 0;
};

} // namespace Catch
