#pragma once

#include "ToolKit/Design/Frost/FrostTone.h"

#include <QWidget>

#include <optional>

namespace ToolKit {

class FrostLabel;
class FrostSlider;
class FrostSymbol;
class FrostToggle;

// A settings row: an optional symbol, the title with an optional detail line
// in a tone (both wrap), and a trailing control. Disabled, the texts
// fade to half; the control shows its own disabled look.
class FrostRow : public QWidget {
    Q_OBJECT
public:
    FrostRow(const QString& title, std::optional<QString> detail, FrostTone detailTone,
             std::optional<QString> symbol, QWidget* control, QWidget* parent = nullptr);

    static constexpr qreal textFade = 0.5;
    // Between the row's parts; the words keep the least space more from the control.
    static constexpr int spacing = 12;
    static constexpr int leastSpace = 8;

    FrostLabel* titleLabel() const { return m_title; }
    // None when the detail is absent or empty.
    FrostLabel* detailLabel() const { return m_detail; }
    FrostSymbol* symbolView() const { return m_symbol; }
    QWidget* control() const { return m_control; }

private:
    FrostLabel* m_title;
    FrostLabel* m_detail = nullptr;
    FrostSymbol* m_symbol = nullptr;
    QWidget* m_control;
};

// A settings row whose control is a switch.
class FrostToggleRow : public FrostRow {
    Q_OBJECT
public:
    FrostToggleRow(const QString& title, std::optional<QString> detail, std::optional<QString> symbol, bool on,
                   QWidget* parent = nullptr);
    FrostToggle* toggle() const;
};

// A titled slider: the title and the value text above the slider.
class FrostSliderRow : public QWidget {
    Q_OBJECT
public:
    FrostSliderRow(const QString& title, const QString& valueText, double value, double lower, double upper,
                   std::optional<double> step, QWidget* parent = nullptr);

    FrostSlider* slider() const { return m_slider; }
    FrostLabel* titleLabel() const { return m_title; }
    FrostLabel* valueLabel() const { return m_value; }
    void setValueText(const QString& text);

private:
    FrostLabel* m_title;
    FrostLabel* m_value;
    FrostSlider* m_slider;
};

// A slider on one line: the title in a fixed width, the slider, and the value
// text in a fixed width, so rows sharing the widths line their sliders up.
class FrostSliderLine : public QWidget {
    Q_OBJECT
public:
    FrostSliderLine(const QString& title, const QString& valueText, double value, double lower, double upper,
                    std::optional<double> step, qreal titleWidth, qreal valueWidth, QWidget* parent = nullptr);

    FrostSlider* slider() const { return m_slider; }
    FrostLabel* titleLabel() const { return m_title; }
    FrostLabel* valueLabel() const { return m_value; }
    void setValueText(const QString& text);

private:
    FrostLabel* m_title;
    FrostLabel* m_value;
    FrostSlider* m_slider;
};

} // namespace ToolKit
