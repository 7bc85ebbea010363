#include "ToolKit/Design/Controls/FrostLabel.h"

#include "ToolKit/Design/Frost/MonoDigits.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>
#include <QTextLayout>

#include <cmath>

namespace ToolKit {
namespace {

constexpr QChar wordJoiner(0x2060);

// The text with a word joiner between the characters of every run given.
QString joinedRuns(const QString& text, const QStringList& runs)
{
    QList<bool> joined(text.size(), false);
    bool any = false;
    for (const QString& run : runs) {
        if (run.size() < 2)
            continue;
        for (qsizetype at = text.indexOf(run); at >= 0; at = text.indexOf(run, at + run.size())) {
            for (qsizetype i = at + 1; i < at + run.size(); ++i)
                joined[i] = !text.at(i).isLowSurrogate();
            any = true;
        }
    }
    if (!any)
        return text;
    QString laid;
    laid.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (joined.at(i))
            laid += wordJoiner;
        laid += text.at(i);
    }
    return laid;
}

QString withoutJoiners(QString text) { return text.remove(wordJoiner); }

// How wide the text lies on one line as the line breaker measures it, which
// may be a little more than the font's advance of the same text.
qreal laidWidth(const QString& laid, const QFont& font)
{
    QTextLayout layout(laid, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    qreal width = 0;
    if (line.isValid()) {
        line.setNumColumns(int(laid.size()));
        width = line.naturalTextWidth();
    }
    layout.endLayout();
    return width;
}

} // namespace


FrostLabel::FrostLabel(const QString& text, FrostText style, Frost::Token color, QWidget* parent)
    : FrostWidget(parent)
    , m_text(text)
    , m_style(style)
    , m_color(color)
{
    setAttribute(Qt::WA_Hover, false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FrostLabel::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void FrostLabel::setStyle(FrostText style, std::optional<QFont::Weight> weight)
{
    m_style = style;
    m_weight = weight;
    updateGeometry();
    update();
}

void FrostLabel::setColor(Frost::Token color)
{
    m_color = color;
    update();
}

void FrostLabel::setMaximumLines(int lines)
{
    m_maxLines = std::max(0, lines);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(wraps());
    setSizePolicy(policy);
    updateGeometry();
    update();
}

void FrostLabel::setBalanced(bool balanced)
{
    if (m_balanced == balanced)
        return;
    m_balanced = balanced;
    update();
}

void FrostLabel::setUnbroken(const QStringList& runs)
{
    if (m_unbroken == runs)
        return;
    m_unbroken = runs;
    updateGeometry();
    update();
}

void FrostLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void FrostLabel::setMonospacedDigits(bool on)
{
    m_monoDigits = on;
    updateGeometry();
    update();
}

void FrostLabel::setMinimumScale(qreal scale)
{
    m_minimumScale = std::clamp(scale, 0.1, 1.0);
    update();
}

void FrostLabel::setDisabledOpacity(qreal opacity)
{
    m_disabledOpacity = opacity;
    update();
}

QFont FrostLabel::font() const
{
    return Frost::font(m_style, m_weight);
}

QFont FrostLabel::fittedFont() const
{
    QFont font = this->font();
    if (wraps() || m_minimumScale >= 1 || width() <= 0)
        return font;
    const qreal natural = QFontMetricsF(font).horizontalAdvance(m_text);
    if (natural <= width())
        return font;
    const qreal scale = std::max(m_minimumScale, width() / natural);
    font.setPixelSize(std::max(1, static_cast<int>(std::floor(font.pixelSize() * scale))));
    return font;
}

void FrostLabel::setElideMode(Qt::TextElideMode mode)
{
    if (m_elide == mode)
        return;
    m_elide = mode;
    update();
}

qreal FrostLabel::lineHeight() const
{
    return std::ceil(QFontMetricsF(font()).lineSpacing());
}

QStringList FrostLabel::linesAt(qreal width) const { return linesAt(width, m_maxLines); }

QStringList FrostLabel::linesAt(qreal width, int limit) const
{
    const QFont font = fittedFont();
    const QFontMetricsF metrics(font);
    if (!wraps())
        return {metrics.elidedText(m_text, m_elide, width)};
    // The text is laid out with word joiners inside the unbroken runs, which
    // forbid a break there; the lines are given back without them.
    const QString laid = joinedRuns(m_text, m_unbroken);
    const auto breakAt = [&](qreal room, int most) {
        QStringList lines;
        QTextLayout layout(laid, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(room);
            if (most > 0 && lines.size() == most - 1) {
                // The last allowed line takes the rest of the text, cut at its end.
                const QString rest = withoutJoiners(laid.mid(line.textStart())).simplified();
                lines << metrics.elidedText(rest, Qt::ElideRight, room);
                break;
            }
            lines << withoutJoiners(laid.mid(line.textStart(), line.textLength())).trimmed();
        }
        layout.endLayout();
        return lines;
    };
    if (!m_balanced)
        return breakAt(width, limit);
    // Balanced: the narrowest width that takes no more lines, so the lines
    // come out about even and no word is left alone on the last one.
    const QStringList lines = breakAt(width, 0);
    const qsizetype count = lines.size();
    if (count < 2 || (limit > 0 && count > limit))
        return breakAt(width, limit);
    int fits = static_cast<int>(std::ceil(width));
    int tooShort = 0;
    while (fits - tooShort > 1) {
        const int middle = (fits + tooShort) / 2;
        if (breakAt(middle, 0).size() <= count)
            fits = middle;
        else
            tooShort = middle;
    }
    return fits < width ? breakAt(fits, limit) : lines;
}

QStringList FrostLabel::shownLines() const
{
    // Only whole lines are drawn: when fewer fit than the text needs, the
    // last one that fits ends with an ellipsis (and the lines start at the top).
    const QStringList lines = linesAt(width());
    const int room = std::max(1, static_cast<int>(std::floor((height() + 0.5) / lineHeight())));
    return lines.size() > room ? linesAt(width(), room) : lines;
}

QSize FrostLabel::sizeHint() const
{
    const QFont font = this->font();
    qreal natural = m_monoDigits ? MonoDigits::width(font, m_text) : QFontMetricsF(font).horizontalAdvance(m_text);
    // A wrapping text is as wide as it needs to stay on one line.
    if (wraps())
        natural = std::max(natural, laidWidth(joinedRuns(m_text, m_unbroken), font));
    const int w = static_cast<int>(std::ceil(natural));
    return QSize(w, wraps() ? heightForWidth(w) : static_cast<int>(lineHeight()));
}

QSize FrostLabel::minimumSizeHint() const
{
    // A wrapping text needs all its lines at the width it was given; before
    // it has a width, one line.
    if (wraps())
        return QSize(0, width() > 0 ? heightForWidth(width()) : static_cast<int>(lineHeight()));
    // A one-line text may be cut down to its ellipsis.
    return QSize(static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(QChar(0x2026)))),
                 static_cast<int>(lineHeight()));
}

bool FrostLabel::hasHeightForWidth() const
{
    return wraps();
}

int FrostLabel::heightForWidth(int width) const
{
    if (!wraps())
        return static_cast<int>(lineHeight());
    const auto lines = linesAt(std::max(1, width));
    return static_cast<int>(lineHeight() * std::max<qsizetype>(1, lines.size()));
}

void FrostLabel::resizeEvent(QResizeEvent* event)
{
    FrostWidget::resizeEvent(event);
    // A new width may need another number of lines: the layout asks again.
    if (wraps() && event->oldSize().width() != width() &&
        heightForWidth(event->oldSize().width()) != heightForWidth(width()))
        updateGeometry();
}

void FrostLabel::paint(QPainter& painter)
{
    const QFont font = fittedFont();
    painter.setFont(font);
    painter.setPen(Frost::resolve(m_color));
    const QRectF area = rect();
    if (!wraps() && m_monoDigits && MonoDigits::width(font, m_text) <= area.width()) {
        MonoDigits::draw(painter, font, area, m_alignment, m_text);
        return;
    }
    const QStringList lines = shownLines();
    const qreal line = lineHeight();
    qreal y = area.top();
    const qreal total = line * lines.size();
    if (total <= area.height() + 0.5) {
        if (m_alignment & Qt::AlignVCenter)
            y = area.center().y() - total / 2;
        else if (m_alignment & Qt::AlignBottom)
            y = area.bottom() - total;
    }
    const Qt::Alignment horizontal = m_alignment & Qt::AlignHorizontal_Mask;
    for (const QString& text : lines) {
        painter.drawText(QRectF(area.left(), y, area.width(), line), int(horizontal | Qt::AlignVCenter), text);
        y += line;
    }
}

} // namespace ToolKit
