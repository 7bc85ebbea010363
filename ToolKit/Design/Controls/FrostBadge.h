#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"
#include "ToolKit/Design/Frost/FrostTone.h"

namespace ToolKit {

// A short status word in a pill of its tone's colour, with an optional symbol.
class FrostBadge : public FrostWidget {
    Q_OBJECT
public:
    FrostBadge(const QString& text, FrostTone tone, const QString& symbol = QString(), QWidget* parent = nullptr);

    QString text() const { return m_text; }
    FrostTone tone() const { return m_tone; }
    void setTone(FrostTone tone);
    qreal disabledOpacity() const override { return 1; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paint(QPainter& painter) override;

private:
    QString m_text;
    FrostTone m_tone;
    QString m_symbol;
};

} // namespace ToolKit
