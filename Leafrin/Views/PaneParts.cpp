/*
 * Builds the widgets that the panes have in common, each function returning a new one without a
 * parent. The caller has to put the result into a layout or give it a parent, which then owns it.
 */
#include "Leafrin/Views/PaneParts.h"

#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Scrolling/FrostScrollBar.h"
#include "ToolKit/Design/Surfaces/FrostCard.h"
#include "ToolKit/Design/Surfaces/FrostIcon.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

using ToolKit::Frost;
using ToolKit::FrostLabel;
using ToolKit::FrostText;

namespace Leafrin {

QWidget* PaneParts::fileChip(const LoadedPdf& file, std::function<void()> change)
{
    auto* card = new ToolKit::FrostCard(10, Frost::cardRadius());
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new ToolKit::FrostIcon(QStringLiteral("doc.fill"), 30, true));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* name = new FrostLabel(QFileInfo(file.url.toLocalFile()).fileName(), FrostText::bodyStrong, Frost::Token::text);
    texts->addWidget(name);
    texts->addWidget(new FrostLabel(file.summary(), FrostText::detail, Frost::Token::secondary));
    // The texts take all the spare width, which pushes the button to the right end of the card.
    row->addLayout(texts, 1);
    row->addSpacing(12);
    auto* another = new ToolKit::FrostButton(QStringLiteral("Open Another\u2026"), ToolKit::FrostButtonStyle::frostSmall());
    another->setToolTip(QStringLiteral("Choose a different PDF, or drop one on the window"));
    // The callback is copied into the connection and called without a check, so it must hold a
    // function. The connection ends with the button.
    QObject::connect(another, &ToolKit::FrostButton::clicked, another, [change] { change(); });
    row->addWidget(another);
    // The row has no parent until now; adding it here makes the card the parent of the icon, the
    // labels and the button.
    card->contentLayout()->addLayout(row);
    return card;
}

FrostLabel* PaneParts::barText(const QString& text)
{
    auto* label = new FrostLabel(text, FrostText::detail, Frost::Token::secondary);
    label->setMaximumLines(2);
    return label;
}

QWidget* PaneParts::actionBar(FrostLabel* leading, const QList<QWidget*>& trailing)
{
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(leading, 1);
    row->addSpacing(12);
    for (QWidget* widget : trailing)
        row->addWidget(widget);
    return bar;
}

QScrollArea* PaneParts::scroller(QWidget* content)
{
    auto* scroll = new QScrollArea;
    ToolKit::FrostScrollBar::install(scroll);
    // The content follows the width of the viewport, which is why the horizontal bar can stay off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // The scroll area takes ownership of the content here and turns on its background fill, so the
    // fill can only be switched off after this call.
    scroll->setWidget(content);
    // The well shows through (the scroll area fills its content otherwise).
    content->setAutoFillBackground(false);
    return scroll;
}

} // namespace Leafrin
