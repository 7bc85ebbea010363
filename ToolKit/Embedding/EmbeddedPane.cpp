#include "ToolKit/Embedding/EmbeddedPane.h"

#include <QLayout>
#include <QVBoxLayout>

#include <cmath>

namespace ToolKit {

EmbeddedPane::EmbeddedPane(QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSizeF EmbeddedPane::sizeThatFits(const QSizeF& proposed) const
{
    // The layout engine's own answer: the least size of the content and its
    // layout, height-for-width included; the maximum is left unbounded.
    const QSize offer(static_cast<int>(std::floor(std::max<qreal>(proposed.width(), 0))),
                      static_cast<int>(std::floor(std::max<qreal>(proposed.height(), 0))));
    const QSize fitted = QLayout::closestAcceptableSize(this, offer);
    return QSizeF(std::max<qreal>(fitted.width(), std::min(proposed.width(), qreal(QWIDGETSIZE_MAX))),
                  std::max<qreal>(fitted.height(), std::min(proposed.height(), qreal(QWIDGETSIZE_MAX))));
}

} // namespace ToolKit
