#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"
#include "ToolKit/Design/Frost/FrostTone.h"

namespace Photrel {

// How much smaller (or larger) a converted file came out: "−37%", "+5%", or
// "same size" when it rounds to no change, on a faint pill of its colour.
class SavedBadge : public ToolKit::FrostWidget {
    Q_OBJECT
public:
    // saved: the fraction of bytes saved, negative when the result is larger.
    explicit SavedBadge(double saved, QWidget* parent = nullptr);

    static QString text(double saved);
    // Success for a saving (or none), warning for a larger file.
    static ToolKit::FrostTone tone(double saved);

    QString text() const { return text(m_saved); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paint(QPainter& painter) override;

private:
    QFont badgeFont() const;
    double m_saved;
};

} // namespace Photrel
