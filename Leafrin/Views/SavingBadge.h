#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"

namespace Leafrin {

// "62% smaller" in the success colour on a faint pill of the same colour.
class SavingBadge : public ToolKit::FrostWidget {
    Q_OBJECT
public:
    explicit SavingBadge(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    qreal disabledOpacity() const override { return 1; }

protected:
    void paint(QPainter& painter) override;

private:
    QString m_text;
};

} // namespace Leafrin
