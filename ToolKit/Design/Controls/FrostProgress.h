#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"
#include "ToolKit/Design/Frost/FrostTone.h"

#include <optional>

namespace ToolKit {

// A thin progress bar, 6 high, as wide as offered. An empty bar still shows
// a small capsule at its start.
class FrostProgress : public FrostWidget {
    Q_OBJECT
public:
    explicit FrostProgress(double fraction = 0, std::optional<FrostTone> tone = std::nullopt,
                           QWidget* parent = nullptr);

    double fraction() const { return m_fraction; }
    // The bar moves to a new fraction along an ease-out of 0.2 s.
    void setFraction(double fraction);
    static constexpr double easeSeconds = 0.2;
    // The fraction the bar shows now, within 0…1.
    double shownFraction() const;
    std::optional<FrostTone> tone() const { return m_tone; }
    void setTone(std::optional<FrostTone> tone);
    qreal disabledOpacity() const override { return 1; }

    // The filled width in a bar of width W.
    static qreal filledWidth(qreal width, double fraction);
    // The bar's colour: the accent without a tone; the text colour for plain and info.
    static Frost::Token barToken(std::optional<FrostTone> tone);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paint(QPainter& painter) override;

private:
    double m_fraction;
    std::optional<FrostTone> m_tone;
};

} // namespace ToolKit
