#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"

namespace ToolKit {

// A keyboard shortcut shown as a key cap; the text is shown unchanged.
class FrostKey : public FrostWidget {
    Q_OBJECT
public:
    explicit FrostKey(const QString& keys, QWidget* parent = nullptr);

    QString keys() const { return m_keys; }
    qreal disabledOpacity() const override { return 1; }

    // The size of a cap for this text, and the cap drawn in a rectangle (its
    // keys reported as painted on the widget, where there is one).
    static QSizeF capSize(const QString& keys);
    static void paintCap(QPainter& painter, const QRectF& rect, const QString& keys,
                         const QWidget* paintedOn = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paint(QPainter& painter) override;

private:
    QString m_keys;
};

} // namespace ToolKit
