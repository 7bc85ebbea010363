#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"

#include <QColor>
#include <QImage>
#include <functional>

namespace Kadrel {

// A selectable tile of the background section, filled with a colour or a
// gradient's picture; clicking it runs its action.
class Swatch : public ToolKit::FrostPressable {
    Q_OBJECT
public:
    static constexpr int fillHeight = 30;
    static constexpr int margin = 3;

    Swatch(bool selected, const QString& name, std::function<void()> action, QWidget* parent = nullptr);

    void setFill(const QColor& color);
    void setFill(const QImage& picture);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QString name() const { return m_name; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paint(QPainter& painter) override;
    void activate() override;

private:
    bool m_selected;
    QString m_name;
    std::function<void()> m_action;
    QColor m_color;
    QImage m_picture;
};

} // namespace Kadrel
