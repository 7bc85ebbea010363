#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"

namespace ToolKit {

// A hairline in the border colour, one border width tall and as wide as offered.
class FrostDivider : public FrostWidget {
    Q_OBJECT
public:
    explicit FrostDivider(QWidget* parent = nullptr);
    qreal disabledOpacity() const override { return 1; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paint(QPainter& painter) override;
};

} // namespace ToolKit
