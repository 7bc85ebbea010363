#pragma once

#include "Catch/Engine/CatchJob.h"
#include "Catch/Side/SideCard.h"

namespace Catch {

// One job held out beside the face before the user has chosen: its symbol
// and title on a dark card, the best one taller, the lit one teal and grown
// away from the screen edge.
class SpotCard : public SideCard {
    Q_OBJECT
public:
    static constexpr qreal width = 256;

    SpotCard(const CatchJob& job, bool best, bool lit, bool right, QWidget* parent = nullptr);

    const CatchJob& job() const { return m_job; }
    bool best() const { return m_best; }
    bool lit() const { return m_lit; }
    bool right() const { return m_right; }
    void setLit(bool lit);
    void setBest(bool best);
    void setRight(bool right);
    // How far it has arrived, 0 to 1: it fades in and grows from 0.6.
    void setArrival(double arrival);
    double arrival() const { return m_arrival; }
    // How far it has grown for being lit, 0 to 1 (follows `lit` unless moved).
    void setGrowth(double growth);
    double growth() const { return m_growth; }
    // Its opacity while it leaves, 1 to 0.
    void setFade(double fade);
    double fade() const { return m_fade; }

    QSize cardSize() const override { return QSize(int(width), m_best ? 62 : 46); }
    // The title as drawn, cut to one line.
    QString shownTitle() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;
    qreal titleWidth() const;

    CatchJob m_job;
    bool m_best;
    bool m_lit;
    bool m_right;
    double m_arrival = 1;
    double m_growth = 0;
    double m_fade = 1;
};

} // namespace Catch
