#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"

namespace ToolKit {
class FrostLabel;
}

namespace Leafrin {

// One numbered step of a how-to: the number in a small ring, the words
// beside it wrapping as the column allows, both on one first line.
class StepRow : public ToolKit::FrostWidget {
    Q_OBJECT
public:
    StepRow(const QString& number, const QString& words, QWidget* parent = nullptr);

    static constexpr int circle = 18;
    static constexpr int spacing = 8;

    QString number() const { return m_number; }
    ToolKit::FrostLabel* words() const { return m_words; }
    // Where the ring is drawn.
    QRectF circleRect() const;

protected:
    void paint(QPainter& painter) override;

private:
    QString m_number;
    ToolKit::FrostLabel* m_words;
};

} // namespace Leafrin
