#include "ToolKit/Design/Layout/PaintedTextCheck.h"

#include "ToolKit/Design/Layout/Elision.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ToolKit {
namespace {

using Platform::PaintedText;

// Half a pixel either way is rounding, not a cut.
constexpr qreal slack = 0.5;
// Lines laid tighter than their font's height share a sliver of their boxes
// where no glyph reaches: more than this, either way, is one text on another.
constexpr qreal overlapSlack = 2;

QString quoted(const QString& text)
{
    QString shown = text.simplified();
    if (shown.size() > 48)
        shown = shown.left(47) + QChar(0x2026);
    return QStringLiteral("\"%1\"").arg(shown);
}

QString rectText(const QRectF& rect)
{
    return QStringLiteral("%1×%2 at (%3, %4)")
        .arg(std::round(rect.width()))
        .arg(std::round(rect.height()))
        .arg(std::round(rect.x()))
        .arg(std::round(rect.y()));
}

// The widths of the text's lines at the rectangle's width, as a painter that
// wraps at word boundaries (or anywhere in a word too long) lays them.
QList<qreal> lineWidths(const PaintedText& text)
{
    if (text.lines == 1)
        return {QFontMetricsF(text.font).horizontalAdvance(text.text)};
    QList<qreal> widths;
    QTextLayout layout(text.text, text.font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(text.rect.width(), 1));
        widths << line.naturalTextWidth();
    }
    layout.endLayout();
    return widths;
}

} // namespace

int PaintedTextCheck::linesNeeded(const PaintedText& text) { return int(std::max<qsizetype>(1, lineWidths(text).size())); }

QRectF PaintedTextCheck::ink(const PaintedText& text)
{
    const QList<qreal> widths = lineWidths(text);
    const int shown = text.lines == 0 ? int(widths.size()) : std::min(int(widths.size()), text.lines);
    const qreal widest = widths.isEmpty() ? 0 : *std::max_element(widths.begin(), widths.begin() + std::max(shown, 1));
    const QSizeF size(std::min(widest, text.rect.width()), std::max(shown, 1) * QFontMetricsF(text.font).height());
    qreal x = text.rect.left();
    if (text.alignment & Qt::AlignRight)
        x = text.rect.right() - size.width();
    else if (text.alignment & Qt::AlignHCenter)
        x = text.rect.center().x() - size.width() / 2;
    qreal y = text.rect.top();
    if (text.alignment & Qt::AlignBottom)
        y = text.rect.bottom() - size.height();
    else if (text.alignment & Qt::AlignVCenter)
        y = text.rect.center().y() - size.height() / 2;
    return {QPointF(x, y), size};
}

QStringList PaintedTextCheck::problems(const QWidget& widget, const PaintedText& text, bool bounded)
{
    QStringList found;
    if (text.text.trimmed().isEmpty())
        return found;
    const bool mayCut = text.elides || Elision::allowed(&widget);
    const qreal lineHeight = QFontMetricsF(text.font).height();
    const QList<qreal> widths = lineWidths(text);
    if (text.lines == 1) {
        if (widths.first() > text.rect.width() + slack && !mayCut)
            found << QStringLiteral("painted text %1 cut: %2 wide, its words need %3")
                         .arg(quoted(text.text))
                         .arg(std::floor(text.rect.width()))
                         .arg(std::ceil(widths.first()));
    } else if (text.lines > 1 && widths.size() > text.lines && !mayCut) {
        found << QStringLiteral("painted text %1 cut: may have %2 lines, its words need %3 at %4 wide")
                     .arg(quoted(text.text))
                     .arg(text.lines)
                     .arg(widths.size())
                     .arg(std::floor(text.rect.width()));
    }
    const int shown = text.lines == 0 ? int(widths.size()) : std::min(int(widths.size()), text.lines);
    // A line is a pixel taller than its rounded box at some sizes: that is no cut.
    if (shown * lineHeight > text.rect.height() + 1)
        found << QStringLiteral("painted text %1 cut at top and bottom: %2 tall, its %3 need %4")
                     .arg(quoted(text.text))
                     .arg(std::floor(text.rect.height()))
                     .arg(shown == 1 ? QStringLiteral("line") : QStringLiteral("%1 lines").arg(shown))
                     .arg(std::ceil(shown * lineHeight));
    const QRectF own = text.area.isEmpty() ? QRectF(widget.rect()) : text.area;
    const QRectF room = (bounded && !text.scrolls ? own.intersected(QRectF(widget.rect())) : own)
                            .adjusted(-slack, -slack, slack, slack);
    // Ink beyond the text's own rectangle is a cut, found above.
    const QRectF drawn = ink(text).intersected(text.rect);
    if (!room.contains(drawn))
        found << QStringLiteral("painted text %1 drawn outside its %2 %3: lands at %4")
                     .arg(quoted(text.text),
                          text.area.isEmpty() ? QStringLiteral("widget") : QStringLiteral("painter's rectangle"),
                          rectText(own), rectText(drawn));
    return found;
}

QStringList PaintedTextCheck::overlaps(const QList<PaintedText>& texts)
{
    QStringList found;
    QList<QRectF> lands;
    for (const PaintedText& text : texts)
        lands << (text.text.trimmed().isEmpty() ? QRectF() : ink(text).intersected(text.rect));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            const PaintedText& first = texts.at(i);
            const PaintedText& second = texts.at(j);
            if (lands.at(i).isEmpty() || lands.at(j).isEmpty() ||
                (first.text == second.text && first.rect == second.rect))
                continue;
            const QRectF shared = lands.at(i).intersected(lands.at(j));
            if (shared.width() > overlapSlack && shared.height() > overlapSlack)
                found << QStringLiteral("painted texts %1 and %2 lie over each other: %3 of them on one place")
                             .arg(quoted(first.text), quoted(second.text), rectText(shared));
        }
    }
    return found;
}

QString PaintedTextCheck::cutWithRoom(const QWidget& widget, const PaintedText& text, const QList<QRectF>& taken,
                                      bool bounded)
{
    if (text.lines != 1 || text.text.trimmed().isEmpty() || !(text.elides || Elision::allowed(&widget)))
        return {};
    const qreal needed = QFontMetricsF(text.font).horizontalAdvance(text.text);
    if (needed <= text.rect.width() + slack)
        return {};
    const QRectF own = text.area.isEmpty() ? QRectF(widget.rect()) : text.area;
    const QRectF room = bounded && !text.scrolls ? own.intersected(QRectF(widget.rect())) : own;
    const QRectF line = ink(text).intersected(text.rect);
    qreal left = room.left();
    qreal right = room.right();
    for (const QRectF& other : taken) {
        if (other.isEmpty() || other.bottom() <= line.top() + slack || other.top() >= line.bottom() - slack)
            continue;
        if (other.right() <= text.rect.left() + slack)
            left = std::max(left, other.right());
        else if (other.left() >= text.rect.right() - slack)
            right = std::min(right, other.left());
    }
    const qreal free = std::max<qreal>(0, text.rect.left() - left) + std::max<qreal>(0, right - text.rect.right());
    // A column's gap to the next is no room to spare: two lines' height is.
    if (free < 2 * QFontMetricsF(text.font).height())
        return {};
    return QStringLiteral("painted text %1 cut to %2 wide with %3 free beside it, its words need %4")
        .arg(quoted(text.text))
        .arg(std::floor(text.rect.width()))
        .arg(std::floor(free))
        .arg(std::ceil(needed));
}

bool PaintedTextCheck::partOf(const QString& piece, const QString& whole)
{
    const QString words = whole.simplified();
    // A button's "&" marks its shortcut and is not drawn.
    const QString shown = QString(words).remove(u'&');
    for (const QString& part : piece.split(QChar(0x2026))) {
        const QString kept = part.simplified();
        if (!kept.isEmpty() && !words.contains(kept, Qt::CaseInsensitive) && !shown.contains(kept, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

QStringList PaintedTextCheck::unreported(const QList<DrawnText::Piece>& drawn, const QList<PaintedText>& reported,
                                         const QStringList& ownWords)
{
    QStringList found;
    QStringList seen;
    for (const DrawnText::Piece& piece : drawn) {
        if (piece.symbol || QString(piece.text).remove(QChar(0x2026)).trimmed().isEmpty() || seen.contains(piece.text))
            continue;
        seen << piece.text;
        const auto holds = [&](const QString& whole) { return partOf(piece.text, whole); };
        if (std::any_of(reported.begin(), reported.end(), [&](const PaintedText& text) { return holds(text.text); }) ||
            std::any_of(ownWords.begin(), ownWords.end(), holds))
            continue;
        found << QStringLiteral("draws text %1 it does not report, so no rule sees whether it fits").arg(quoted(piece.text));
    }
    return found;
}

} // namespace ToolKit
