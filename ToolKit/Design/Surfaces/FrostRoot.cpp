#include "ToolKit/Design/Surfaces/FrostRoot.h"

#include "ToolKit/Design/Controls/FrostWidget.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"
#include "ToolKit/Design/Theme/ThemeStore.h"

#include <QPainter>
#include <QVBoxLayout>

namespace ToolKit {
namespace {

QPalette paletteFor(const FrostContext& context)
{
    QPalette palette;
    palette.setColor(QPalette::Window, Frost::ink());
    palette.setColor(QPalette::WindowText, Frost::text());
    palette.setColor(QPalette::Text, Frost::text());
    palette.setColor(QPalette::ButtonText, Frost::text());
    palette.setColor(QPalette::Base, Frost::surface());
    palette.setColor(QPalette::AlternateBase, Frost::surfaceRaised());
    palette.setColor(QPalette::Button, Frost::surface());
    palette.setColor(QPalette::PlaceholderText, Frost::tertiary());
    palette.setColor(QPalette::Highlight, Frost::resolve(context.tint));
    palette.setColor(QPalette::HighlightedText, Frost::onAccent());
    palette.setColor(QPalette::ToolTipBase, Frost::surfaceRaised());
    palette.setColor(QPalette::ToolTipText, Frost::text());
    return palette;
}

} // namespace

FrostRoot::FrostRoot(Kind kind, FrostContext context, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_context(context)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(0);
    if (kind == Kind::window)
        setAttribute(Qt::WA_OpaquePaintEvent);
    m_themeId = ThemeStore::shared().current().id;
    setPalette(paletteFor(m_context));
    connect(&ThemeStore::shared(), &ThemeStore::currentChanged, this, &FrostRoot::applyTheme);
}

void FrostRoot::setContent(QWidget* content)
{
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    if (content)
        m_layout->insertWidget(0, content, 1);
}

FrostRoot* FrostRoot::of(const QWidget* widget)
{
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* root = qobject_cast<FrostRoot*>(w))
            return root;
    }
    return nullptr;
}

void FrostRoot::applyTheme()
{
    m_themeId = ThemeStore::shared().current().id;
    // The content stands for the theme it was drawn in: a new theme starts its
    // views afresh.
    for (FrostWidget* view : findChildren<FrostWidget*>())
        view->resetViewState();
    setPalette(paletteFor(m_context));
    update();
    emit themeChanged();
}

void FrostRoot::paintEvent(QPaintEvent*)
{
    if (m_kind != Kind::window)
        return;
    QPainter painter(this);
    FrostSurface::background(painter, rect());
}

} // namespace ToolKit
