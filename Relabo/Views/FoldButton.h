#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"

namespace Relabo {

// A rule card's plain fold button: a chevron and "Settings" while folded,
// "Hide settings" while unfolded, in the secondary colour.
class FoldButton : public ToolKit::FrostPressable {
    Q_OBJECT
public:
    explicit FoldButton(QWidget* parent = nullptr);

    static constexpr int height = 24;

    void setFolded(bool folded);
    bool folded() const { return m_folded; }
    QString title() const;
    QString symbol() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paint(QPainter& painter) override;

private:
    bool m_folded = false;
};

} // namespace Relabo
