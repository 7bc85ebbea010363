#pragma once

#include "Leafrin/Views/ViewContext.h"

#include <QWidget>

#include <functional>

namespace ToolKit {
class FrostDropZone;
class FrostButton;
}

namespace Leafrin {

// A pane with nothing in it yet: a drop zone that says what to drop, with a
// button that chooses files instead. It lights up while files hover over
// the window.
class EmptyDrop : public QWidget {
    Q_OBJECT
public:
    EmptyDrop(const QString& symbol, const QString& title, const QString& detail, const QString& buttonTitle,
              std::function<void()> action, const ViewContext& context, QWidget* parent = nullptr);

    ToolKit::FrostDropZone* zone() const { return m_zone; }
    ToolKit::FrostButton* button() const { return m_button; }
    QString title() const { return m_title; }
    // Follows the window's hover state.
    void refresh();

private:
    ViewContext m_context;
    QString m_title;
    ToolKit::FrostButton* m_button;
    ToolKit::FrostDropZone* m_zone;
};

} // namespace Leafrin
