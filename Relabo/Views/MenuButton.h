#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"

#include <optional>

class QMenu;

namespace Relabo {

// The renamer's compact pull-down button: a small bordered label (an
// optional symbol, the title, a chevron) that opens a menu of the caller's
// entries. Only the border answers the pointer; the fill never changes.
class MenuButton : public ToolKit::FrostPressable {
    Q_OBJECT
public:
    // Takes the menu in; the caller fills it (entries keep their own actions).
    MenuButton(const QString& title, std::optional<QString> symbol, QMenu* menu, QWidget* parent = nullptr);

    static constexpr qreal spacing = 6;
    static constexpr qreal padding = 11;
    static constexpr qreal symbolSize = 11;
    static constexpr qreal chevronSize = 9;

    QString title() const { return m_title; }
    std::optional<QString> symbol() const { return m_symbol; }
    QMenu* menu() const { return m_menu; }
    // The border colour as drawn now.
    QColor borderColor() const;
    qreal disabledOpacity() const override { return 0.5; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paint(QPainter& painter) override;
    void activate() override;

private:
    QString m_title;
    std::optional<QString> m_symbol;
    QMenu* m_menu;
};

} // namespace Relabo
