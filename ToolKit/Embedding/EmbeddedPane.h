#pragma once

#include "ToolKit/Embedding/EmbedSizing.h"

#include <QWidget>

namespace ToolKit {

// The view a tool hands a host for one of its panes: the tool's content,
// filling whatever the host gives it. It asks the host for nothing of its
// own (no preferred size beyond the content's least size), so the host alone
// sizes it.
class EmbeddedPane : public QWidget, public EmbedSizing {
    Q_OBJECT
public:
    explicit EmbeddedPane(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }

    // The offer, grown to the content's least size where it is smaller.
    QSizeF sizeThatFits(const QSizeF& proposed) const override;

private:
    QWidget* m_content;
};

} // namespace ToolKit
