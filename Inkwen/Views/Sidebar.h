#pragma once

#include <QPointer>
#include <QWidget>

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

    Sidebar(Editor* editor, bool embedded, Platform::Clipboard* clipboard, QWidget* parent = nullptr);

    ToolKit::EmbeddableHeader* header() const { return m_header; }
    DragRow* dragRow() const { return m_dragRow; }
    // The section titles and texts on show, for tests.
    QStringList shownTexts() const;
    // The button of the sections with this title, if shown.
    ToolKit::FrostButton* button(const QString& title) const;

    // The help line of the hidden regions.
    static QString hiddenHelp();

private:
    void refresh();
    QString signature() const;
    void rebuildSections();
    void addStyleSection(QVBoxLayout* column);
    void addArrangeSection(QVBoxLayout* column);
    void addCropSection(QVBoxLayout* column);

    QPointer<Editor> m_editor;
    ToolKit::EmbeddableHeader* m_header;
    QWidget* m_callout;
    QWidget* m_sections;
    QWidget* m_bottom;
    DragRow* m_dragRow;
    QString m_signature;
};

} // namespace Inkwen
