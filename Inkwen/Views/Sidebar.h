#pragma once

#include <QBrush>
#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QScrollArea;
class QVBoxLayout;

namespace Platform {
class Clipboard;
}

namespace ToolKit {
class EmbeddableHeader;
class FrostButton;
} // namespace ToolKit

namespace Inkwen {

class DragRow;
class Editor;

// The 290-point column beside the canvas: the picture's status, the
// sections of the current tool (crop, or style and arrange), and at the
// bottom the drag-out row with Copy and Save.
class Sidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr int columnWidth = 290;
    // The width of the Outline / Filled picker beside "Shape".
    static constexpr int shapeWidth = 156;
    // How far the foot of the scrolling sections fades out.
    static constexpr int scrollFade = 12;

    Sidebar(Editor* editor, bool embedded, Platform::Clipboard* clipboard, QWidget* parent = nullptr);

    ToolKit::EmbeddableHeader* header() const { return m_header; }
    DragRow* dragRow() const { return m_dragRow; }
    // The section titles and texts on show, for tests.
    QStringList shownTexts() const;
    // The button of the sections with this title, if shown.
    ToolKit::FrostButton* button(const QString& title) const;

    // The help line of the hidden regions.
    static QString hiddenHelp();

    QScrollArea* scrollArea() const { return m_scroll; }
    // The mask the scrolling sections are drawn through (opaque down to their last points).
    QBrush fadeMask() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    QString signature() const;
    void rebuildSections();
    void addStyleSection(QVBoxLayout* column);
    void addArrangeSection(QVBoxLayout* column);
    void addCropSection(QVBoxLayout* column);
    void updateFade();

    QPointer<Editor> m_editor;
    ToolKit::EmbeddableHeader* m_header;
    QWidget* m_callout;
    QWidget* m_sections;
    QScrollArea* m_scroll;
    QGraphicsOpacityEffect* m_fade;
    QWidget* m_bottom;
    DragRow* m_dragRow;
    QString m_signature;
};

} // namespace Inkwen
