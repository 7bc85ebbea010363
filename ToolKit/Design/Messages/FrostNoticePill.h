#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"

namespace ToolKit {

// A short message on a plate, drawn at the opacity it is given (its
// owner fades it in and out). Clicks pass through it.
class FrostNoticePill : public FrostWidget {
    Q_OBJECT
public:
    explicit FrostNoticePill(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }
    QSize sizeHint() const override;

protected:
    void paint(QPainter& painter) override;

private:
    QString m_text;
    double m_opacity = 1;
};

} // namespace ToolKit
