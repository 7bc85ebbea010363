#include "ToolKit/Design/Rows/FrostRow.h"

#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSlider.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"
#include "ToolKit/Design/Controls/FrostToggle.h"
#include "ToolKit/Design/Rows/FrostStack.h"

namespace ToolKit {

FrostRow::FrostRow(const QString& title, std::optional<QString> detail, FrostTone detailTone,
                   std::optional<QString> symbol, QWidget* control, QWidget* parent)
    : QWidget(parent)
    , m_title(new FrostLabel(title, FrostText::body, Frost::Token::text))
    , m_control(control)
{
    QHBoxLayout* row = FrostStack::row(spacing, this);
    if (symbol) {
        m_symbol = new FrostSymbol(*symbol, 13, Frost::Token::text);
        m_symbol->setFrameWidth(22);
        row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    }
    auto* texts = new QWidget;
    QVBoxLayout* column = FrostStack::column(2, texts);
    // A title too long for its row wraps onto more lines.
    m_title->setMaximumLines(0);
    m_title->setDisabledOpacity(textFade);
    column->addWidget(m_title);
    if (detail && !detail->isEmpty()) {
        m_detail = new FrostLabel(*detail, FrostText::detail, toneToken(detailTone));
        m_detail->setMaximumLines(0);
        // Beside a control a detail often just wraps: its lines even, no word alone.
        m_detail->setBalanced(true);
        m_detail->setDisabledOpacity(textFade);
        column->addWidget(m_detail);
    }
    texts->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(texts, 1, Qt::AlignVCenter);
    // The words take the row up to the control's least space, which they
    // never take: a title or a detail wraps only when it meets that space,
    // never while room is left before it.
    if (control) {
        row->addSpacing(leastSpace);
        row->addWidget(control, 0, Qt::AlignVCenter);
    }
}

FrostToggleRow::FrostToggleRow(const QString& title, std::optional<QString> detail, std::optional<QString> symbol,
                               bool on, QWidget* parent)
    : FrostRow(title, std::move(detail), FrostTone::plain, std::move(symbol), new FrostToggle(on), parent)
{
    // The switch has no words of its own; the row's title names it.
    toggle()->setAccessibleName(title);
}

FrostToggle* FrostToggleRow::toggle() const
{
    return static_cast<FrostToggle*>(control());
}

FrostSliderRow::FrostSliderRow(const QString& title, const QString& valueText, double value, double lower,
                               double upper, std::optional<double> step, QWidget* parent)
    : QWidget(parent)
    , m_title(new FrostLabel(title, FrostText::body, Frost::Token::text))
    , m_value(new FrostLabel(valueText, FrostText::detail, Frost::Token::secondary))
    , m_slider(new FrostSlider(value, lower, upper, step))
{
    QVBoxLayout* column = FrostStack::column(4, this);
    auto* top = new QWidget;
    QHBoxLayout* row = FrostStack::row(8, top);
    m_title->setDisabledOpacity(0.5);
    m_value->setMonospacedDigits(true);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_title);
    row->addStretch(1);
    row->addWidget(m_value);
    column->addWidget(top);
    m_slider->setAccessibleName(title);
    column->addWidget(m_slider);
}

void FrostSliderRow::setValueText(const QString& text)
{
    m_value->setText(text);
}

FrostSliderLine::FrostSliderLine(const QString& title, const QString& valueText, double value, double lower,
                                 double upper, std::optional<double> step, qreal titleWidth, qreal valueWidth,
                                 QWidget* parent)
    : QWidget(parent)
    , m_title(new FrostLabel(title, FrostText::body, Frost::Token::text))
    , m_value(new FrostLabel(valueText, FrostText::detail, Frost::Token::secondary))
    , m_slider(new FrostSlider(value, lower, upper, step))
{
    QHBoxLayout* row = FrostStack::row(10, this);
    m_title->setDisabledOpacity(0.5);
    m_title->setFixedWidth(qRound(titleWidth));
    m_value->setMonospacedDigits(true);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_value->setFixedWidth(qRound(valueWidth));
    m_slider->setAccessibleName(title);
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    row->addWidget(m_slider, 1, Qt::AlignVCenter);
    row->addWidget(m_value, 0, Qt::AlignVCenter);
}

void FrostSliderLine::setValueText(const QString& text)
{
    m_value->setText(text);
}

} // namespace ToolKit
