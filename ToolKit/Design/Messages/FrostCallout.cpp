#include "ToolKit/Design/Messages/FrostCallout.h"

#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"
#include "ToolKit/Design/Rows/FrostStack.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"

#include <QPainter>

namespace ToolKit {
namespace {

// The small square dismiss button of a notice.
class NoticeDismiss : public FrostPressable {
public:
    explicit NoticeDismiss(QWidget* parent = nullptr)
        : FrostPressable(parent)
    {
        setFixedSize(20, 20);
        setToolTip(tr("Dismiss"));
        setAccessibleName(tr("Dismiss"));
    }
    qreal disabledOpacity() const override { return 1; }

protected:
    void paint(QPainter& painter) override
    {
        const QString symbol = QStringLiteral("xmark");
        Frost::drawSymbol(symbol, painter, rect(), 9, Frost::secondary());
    }
};

} // namespace

void FrostCallout::paintPlate(QPainter& painter, const QRectF& rect, qreal radius, FrostTone tone)
{
    const QColor color = toneColor(tone);
    FrostSurface::fillRounded(painter, rect, radius, Frost::surface());
    FrostSurface::fillRounded(painter, rect, radius, Frost::faded(color, tint));
    FrostSurface::borderRounded(painter, rect, radius, Frost::borderWidth(), Frost::faded(color, ring));
}

FrostCallout::FrostCallout(const QString& symbol, const QString& title, const QString& message, FrostTone tone,
                           std::function<void()> dismiss, QWidget* actions, QWidget* parent)
    : FrostWidget(parent)
    , m_tone(tone)
    , m_title(new FrostLabel(title, FrostText::bodyStrong, Frost::Token::text))
{
    setAttribute(Qt::WA_Hover, false);
    QHBoxLayout* row = FrostStack::row(12, this);
    const int padding = qRound(Frost::cardPadding() - 2);
    row->setContentsMargins(padding, padding, padding, padding);

    auto* symbolBox = new QWidget;
    QVBoxLayout* symbolColumn = FrostStack::column(0, symbolBox);
    symbolColumn->setContentsMargins(0, 1, 0, 0);
    auto* glyph = new FrostSymbol(symbol, 15, toneToken(tone));
    glyph->setFrameWidth(22);
    symbolColumn->addWidget(glyph);
    row->addWidget(symbolBox, 0, Qt::AlignTop);

    auto* texts = new QWidget;
    QVBoxLayout* column = FrostStack::column(6, texts);
    m_title->setMaximumLines(0);
    column->addWidget(m_title);
    if (!message.isEmpty()) {
        m_message = new FrostLabel(message, FrostText::detail, Frost::Token::secondary);
        m_message->setMaximumLines(0);
        column->addWidget(m_message);
    }
    if (actions)
        column->addWidget(actions, 0, Qt::AlignLeft);
    row->addWidget(texts, 1, Qt::AlignTop);

    if (dismiss) {
        const QString symbol = QStringLiteral("xmark");
        m_dismiss = new FrostIconButton(symbol, tr("Dismiss"));
        connect(m_dismiss, &FrostPressable::clicked, this, [dismiss] { dismiss(); });
        row->addWidget(m_dismiss, 0, Qt::AlignTop);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void FrostCallout::paint(QPainter& painter)
{
    paintPlate(painter, rect(), Frost::cardRadius(), m_tone);
}

FrostNotice::FrostNotice(const QString& symbol, const QString& text, FrostTone tone, const QString& actionTitle,
                         std::function<void()> action, std::function<void()> dismiss, QWidget* parent)
    : FrostWidget(parent)
    , m_tone(tone)
    , m_text(new FrostLabel(text, FrostText::detail, Frost::Token::text))
{
    setAttribute(Qt::WA_Hover, false);
    QHBoxLayout* row = FrostStack::row(8, this);
    row->setContentsMargins(12, 0, 12, 0);
    row->addWidget(new FrostSymbol(symbol, 12, toneToken(tone)), 0, Qt::AlignVCenter);
    m_text->setMaximumLines(2);
    // Two lines beside the buttons come out even, no word left alone.
    m_text->setBalanced(true);
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    FrostStack::addFlexibleSpace(row, 6);
    if (!actionTitle.isEmpty() && action) {
        m_action = new FrostButton(actionTitle, FrostButtonStyle::frostSmall());
        connect(m_action, &FrostPressable::clicked, this, [action] { action(); });
        row->addWidget(m_action, 0, Qt::AlignVCenter);
    }
    if (dismiss) {
        m_dismiss = new NoticeDismiss;
        connect(m_dismiss, &FrostPressable::clicked, this, [dismiss] { dismiss(); });
        row->addWidget(m_dismiss, 0, Qt::AlignVCenter);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumHeight(38);
}

QSize FrostNotice::minimumSizeHint() const
{
    QSize size = FrostWidget::minimumSizeHint();
    return size.expandedTo(QSize(0, 38));
}

void FrostNotice::paint(QPainter& painter)
{
    FrostCallout::paintPlate(painter, rect(), Frost::controlRadius(), m_tone);
}

FrostHint::FrostHint(const QString& text, const QString& help, QWidget* parent)
    : QWidget(parent)
    , m_text(new FrostLabel(text, FrostText::detail, Frost::Token::secondary))
{
    QHBoxLayout* row = FrostStack::row(5, this);
    const QString symbol = QStringLiteral("info.circle");
    row->addWidget(new FrostSymbol(symbol, 10, Frost::Token::secondary), 0, Qt::AlignVCenter);
    m_text->setMaximumLines(2);
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    setToolTip(help.isEmpty() ? text : help);
}

} // namespace ToolKit
