/*
 * Shows one recent grab as a clickable row and words its kind, line count and age. The constructor
 * builds the content once from its own copy of the grab, so a newer age or a changed copied state
 * needs a new row. After that only hovering alters the look: the enter and leave handlers set one
 * flag, which the symbol's colour and the painted background both follow. A click leaves through
 * the action given at construction.
 */
#include "Lexmond/Views/HistoryRow.h"

#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Layout/Elision.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"

#include <QHBoxLayout>
#include <QFontMetricsF>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

namespace Lexmond {
namespace {

// Built at first use and shared from then on. Its callers skip empty parts, so several breaks in a
// row act as one.
const QRegularExpression& lineBreaks()
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\n\v\f\r\u0085\u2028\u2029]"));
    return breaks;
}

} // namespace

// Text that is empty or holds only breaks gives 0, and "a\r\n\r\nb" gives 2. A line of spaces
// still counts, as nothing is trimmed.
int HistoryRow::countLines(const QString& text)
{
    return int(text.split(lineBreaks(), Qt::SkipEmptyParts).size());
}

QString HistoryRow::oneLine(const QString& text) { return text.split(lineBreaks(), Qt::SkipEmptyParts).join(u' '); }

QString HistoryRow::detail(const Grab& grab, const QDateTime& now)
{
    QString first;
    if (grab.codeKind) {
        first = *grab.codeKind;
    } else {
        const int lines = countLines(grab.text);
        first = lines == 1 ? QStringLiteral("1 line") : QStringLiteral("%1 lines").arg(lines);
    }
    // A grab dated after now has negative seconds and reads "just now" too. 3599 seconds give "59
    // min ago", as the division drops the rest. From 3600 on the clock time is shown, with the
    // date before it unless both moments fall on the same local day: 23:30 seen at 01:00 gets its
    // date.
    const qint64 seconds = grab.date.secsTo(now);
    QString age;
    if (seconds < 60) {
        age = QStringLiteral("just now");
    } else if (seconds < 3600) {
        age = QStringLiteral("%1 min ago").arg(seconds / 60);
    } else {
        const QLocale locale;
        const QDateTime local = grab.date.toLocalTime();
        if (local.date() == now.toLocalTime().date())
            age = locale.toString(local.time(), QLocale::ShortFormat);
        else
            age = locale.toString(local.date(), QLocale::ShortFormat) + u' ' + locale.toString(local.time(), QLocale::ShortFormat);
    }
    return first + QStringLiteral(" · ") + age;
}

HistoryRow::HistoryRow(const Grab& grab, bool copied, std::function<void()> action, QWidget* parent)
    : QWidget(parent)
    , m_grab(grab)
    , m_copied(copied)
    , m_action(std::move(action))
{
    setToolTip(QStringLiteral("Copy again"));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto* kind = new ToolKit::FrostSymbol(grab.codeKind ? QStringLiteral("qrcode") : QStringLiteral("text.alignleft"), 13,
                                          ToolKit::Frost::Token::text);
    kind->setFixedSize(22, 18);
    row->addWidget(kind, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* text = new ToolKit::FrostLabel(oneLine(grab.text), ToolKit::FrostText::body, ToolKit::Frost::Token::text);
    text->setMaximumLines(2);
    // A long grab shows its start; a click copies it whole.
    ToolKit::Elision::allow(text);
    // The panel is narrow and fixed: a long text takes its two lines from the start.
    const QFontMetricsF metrics(text->font());
    // Measured as if on a single line; past 200 the label keeps room for two. Rounding comes after
    // the multiplication, so a spacing of 16.4 gives 33 for two lines, not 34.
    const bool twoLines = metrics.horizontalAdvance(text->text()) > 200;
    text->setMinimumHeight(int(std::ceil(metrics.lineSpacing() * (twoLines ? 2 : 1))));
    texts->addWidget(text);
    auto* caption = copied ? new ToolKit::FrostLabel(QStringLiteral("Copied"), ToolKit::FrostText::detail,
                                                     ToolKit::Frost::Token::success)
                           : new ToolKit::FrostLabel(detail(grab, QDateTime::currentDateTime()),
                                                     ToolKit::FrostText::detail, ToolKit::Frost::Token::secondary);
    if (copied)
        caption->setStyle(ToolKit::FrostText::detail, QFont::DemiBold);
    texts->addWidget(caption);
    row->addLayout(texts, 1);
    auto* symbol = new ToolKit::FrostSymbol(copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"), 11,
                                            copied ? ToolKit::Frost::Token::success : ToolKit::Frost::Token::tertiary);
    symbol->setFixedHeight(18);
    m_actionSymbol = symbol;
    row->addWidget(symbol, 0, Qt::AlignTop);
}

void HistoryRow::updateAction()
{
    // The cast holds because the constructor stores nothing but a FrostSymbol here. A copied row
    // keeps its success colour under the pointer, but its background still has to be repainted.
    auto* symbol = static_cast<ToolKit::FrostSymbol*>(m_actionSymbol);
    if (!m_copied)
        symbol->setColor(m_hovering ? ToolKit::Frost::Token::text : ToolKit::Frost::Token::tertiary);
    update();
}

void HistoryRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ToolKit::FrostSurface::selectable(painter, QRectF(rect()), ToolKit::Frost::controlRadius(), false, m_hovering);
}

void HistoryRow::enterEvent(QEnterEvent*)
{
    m_hovering = true;
    updateAction();
}

void HistoryRow::leaveEvent(QEvent*)
{
    m_hovering = false;
    updateAction();
}

void HistoryRow::mouseReleaseEvent(QMouseEvent* event)
{
    // A press dragged off the row before the release does nothing. The action is tested because
    // calling an empty std::function throws.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_action)
        m_action();
}

} // namespace Lexmond
