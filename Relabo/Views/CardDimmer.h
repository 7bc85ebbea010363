#pragma once

#include <QWidget>

namespace Relabo {

// Lies over a card and fades it toward the background behind it, as if the
// whole card were drawn at a lower opacity. A graphics effect would do it
// too, but not around a card that already casts its shadow through one.
// It never takes a click.
class CardDimmer : public QWidget {
    Q_OBJECT
public:
    explicit CardDimmer(QWidget* card);

    // 1 draws nothing.
    void setOpacity(qreal opacity);
    qreal opacity() const { return m_opacity; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_opacity = 1;
};

} // namespace Relabo
