#include "ToolKit/Design/Controls/FrostMenu.h"

#include "ToolKit/Design/Controls/FrostDivider.h"
#include "ToolKit/Design/Controls/FrostMenuItem.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Scrolling/FrostScrollBar.h"
#include "ToolKit/Design/Surfaces/FrostRoot.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"
#include "Platform/Drawing/TextReport.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace ToolKit {
namespace {

constexpr qreal kSymbolSize = 11;
constexpr qreal kChevronSize = 9;

} // namespace

FrostMenuPopover::FrostMenuPopover(const QList<FrostOption>& options, const QVariant& selection, QWidget* anchor)
    : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint)
    , m_anchor(anchor)
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto* root = new FrostRoot(FrostRoot::Kind::window, {}, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(root);

    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(6, 6, 6, 6);
    rows->setSpacing(1);
    for (const FrostOption& option : options) {
        if (option.startsGroup) {
            auto* group = new QWidget;
            auto* around = new QVBoxLayout(group);
            around->setContentsMargins(6, 4, 6, 4);
            around->addWidget(new FrostDivider);
            rows->addWidget(group);
        }
        auto* item = new FrostMenuItem(option, option.value == selection);
        const QVariant value = option.value;
        connect(item, &FrostMenuItem::clicked, this, [this, value] {
            emit picked(value);
            close();
        });
        rows->addWidget(item);
        m_items << item;
    }
    rows->addStretch(1);

    m_scroll = new QScrollArea;
    FrostScrollBar::install(m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(list);
    list->setAutoFillBackground(false);
    root->setContent(m_scroll);

    const QSize content = list->sizeHint();
    const int width = std::max(minimumWidth, content.width() + m_scroll->verticalScrollBar()->sizeHint().width() *
                                                                      (content.height() > maximumHeight ? 1 : 0));
    resize(width, std::min(maximumHeight, content.height()));
}

void FrostMenuPopover::mousePressEvent(QMouseEvent* event)
{
    // A press on the button that opened the list only closes it: the button
    // must not see the press again and open it anew.
    if (m_anchor && !rect().contains(event->position().toPoint())) {
        const QRect anchor(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
        if (anchor.contains(event->globalPosition().toPoint()))
            setAttribute(Qt::WA_NoMouseReplay);
    }
    QWidget::mousePressEvent(event);
}

void FrostMenuPopover::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    emit closed();
}

FrostMenu::FrostMenu(const QList<FrostOption>& options, const QVariant& selection, QWidget* parent)
    : FrostPressable(parent)
    , m_options(options)
    , m_selection(selection)
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
}

void FrostMenu::setOptions(const QList<FrostOption>& options)
{
    m_options = options;
    updateGeometry();
    update();
}

void FrostMenu::setSelection(const QVariant& selection)
{
    if (m_selection == selection)
        return;
    m_selection = selection;
    updateGeometry();
    update();
}

QString FrostMenu::buttonTitle() const
{
    const FrostOption* current = FrostOption::find(m_options, m_selection);
    return current ? current->title : tr("Choose");
}

qreal FrostMenu::radius() const
{
    return Frost::smallRadius() + 1;
}

QSize FrostMenu::sizeHint() const
{
    const FrostOption* current = FrostOption::find(m_options, m_selection);
    qreal width = 2 * padding + QFontMetricsF(Frost::font(FrostText::label)).horizontalAdvance(buttonTitle()) +
                  spacing + Frost::symbolSide(kChevronSize);
    if (current && !current->symbol.isEmpty())
        width += Frost::symbolSide(kSymbolSize) + spacing;
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(Frost::design().smallControlHeight));
}

QSize FrostMenu::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    return QSize(std::min(hint.width(), static_cast<int>(2 * padding + 40)), hint.height());
}

void FrostMenu::activate()
{
    setShowing(!showing());
}

void FrostMenu::setShowing(bool showing)
{
    if (showing == this->showing())
        return;
    if (!showing) {
        m_popover->close();
        return;
    }
    m_popover = new FrostMenuPopover(m_options, m_selection, this);
    connect(m_popover, &FrostMenuPopover::picked, this, [this](const QVariant& value) {
        setSelection(value);
        emit selectionChanged(value);
    });
    connect(m_popover, &FrostMenuPopover::closed, this, [this] {
        if (m_popover)
            m_popover->deleteLater();
        m_popover.clear();
        update();
    });
    // Below the button, centred on it, kept on the screen.
    const QPoint below = mapToGlobal(QPoint(width() / 2, height() + 4));
    QPoint at(below.x() - m_popover->width() / 2, below.y());
    if (const QScreen* screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - m_popover->width())));
    }
    m_popover->move(at);
    m_popover->show();
    update();
}

void FrostMenu::resetViewState()
{
    FrostPressable::resetViewState();
    setShowing(false);
}

void FrostMenu::paint(QPainter& painter)
{
    const QRectF area = rect();
    FrostSurface::fillRounded(painter, area, radius(), Frost::surface());
    FrostSurface::borderRounded(painter, area, radius(), Frost::borderWidth(),
                                hovering() || showing() ? Frost::text() : Frost::borderStrong());

    const FrostOption* current = FrostOption::find(m_options, m_selection);
    qreal x = padding;
    const QColor secondary = Frost::secondary();
    if (current && !current->symbol.isEmpty()) {
        const qreal side = Frost::symbolSide(kSymbolSize);
        Frost::drawSymbol(current->symbol, painter, QRectF(x, 0, side, area.height()), kSymbolSize, secondary);
        x += side + spacing;
    }
    const qreal chevron = Frost::symbolSide(kChevronSize);
    const qreal room = std::max<qreal>(0, area.width() - padding - chevron - spacing - x);
    const QFont font = Frost::font(FrostText::label);
    const QRectF value(x, 0, room + 1, area.height());
    Platform::TextReport::add(*this, {.rect = value, .text = buttonTitle(), .font = font});
    painter.setFont(font);
    painter.setPen(Frost::text());
    painter.drawText(value, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(buttonTitle(), Qt::ElideRight, room + 1));
    const QString symbol = QStringLiteral("chevron.down");
    Frost::drawSymbol(symbol, painter, QRectF(area.width() - padding - chevron, 0, chevron, area.height()),
                      kChevronSize, secondary);
}

} // namespace ToolKit
