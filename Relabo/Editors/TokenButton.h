#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"

namespace Relabo {

// A small token button of the template editor: the token in semibold
// caption on a raised rounded tile, a stronger fill only while held down.
class TokenButton : public ToolKit::FrostPressable {
    Q_OBJECT
public:
    explicit TokenButton(const QString& token, QWidget* parent = nullptr);

    static constexpr int height = 22;
    static constexpr int padding = 6;

    QString token() const { return m_token; }
    // The fill as drawn now.
    QColor fillColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paint(QPainter& painter) override;

private:
    QString m_token;
};

} // namespace Relabo
