#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"

class QLineEdit;

namespace ToolKit {

// The design's look for a text field: the field sits, frameless, on the
// surface colour with a strong border of a corner radius, padded 10 left and
// right and 7 top and bottom, in the body font and the text colour. It has
// no focus, hover or error look of its own.
class FrostField : public FrostWidget {
    Q_OBJECT
public:
    // Takes the field in (a new one when none is given).
    explicit FrostField(qreal radius, QLineEdit* field = nullptr, QWidget* parent = nullptr);

    static constexpr int horizontalPadding = 10;
    static constexpr int verticalPadding = 7;

    QLineEdit* lineEdit() const { return m_field; }
    qreal radius() const { return m_radius; }
    qreal disabledOpacity() const override { return 1; }

protected:
    void paint(QPainter& painter) override;

private:
    void restyle();

    qreal m_radius;
    QLineEdit* m_field;
};

} // namespace ToolKit
