#pragma once

#include "Loopra/Views/WindowActions.h"

#include <QPointer>
#include <QWidget>

class QStackedLayout;
class QVBoxLayout;

namespace ToolKit {
class FrostButton;
class FrostCallout;
class FrostDropZone;
class FrostLabel;
}

namespace Loopra {

class ClipModel;
class DropFrame;
class ExportPanel;
class PreviewView;
class SourceBar;
class TransportBar;
class TrimBar;

// The whole editor: a drop zone until a video is open, then the preview with
// its transport and trim bars on the left and the export panel on the right.
// Videos dropped on it open (the first of several), except during an export.
// A video that does not open is told under the drop zone, or, while a clip
// is open (which stays), in a notice over the preview until it is dismissed
// or another video is opened.
class MainView : public QWidget {
    Q_OBJECT
public:
    MainView(ClipModel* model, WindowActions actions, EditorContext context, QWidget* parent = nullptr);

    ClipModel* model() const;
    bool showsEditor() const;
    // The drop zone's title: "Drop a video here", or "Opening…" while loading.
    QString emptyTitle() const;
    // The problem shown under the drop zone; empty when none is.
    QString problemShown() const;
    // The notice over the open clip's preview; none while none is shown.
    ToolKit::FrostCallout* openNotice() const;
    // Whether the dashed frame of a drag over an open clip is drawn.
    bool drawsDropFrame() const;
    ToolKit::FrostDropZone* dropZone() const { return m_zone; }
    SourceBar* sourceBar() const { return m_source; }
    PreviewView* preview() const { return m_preview; }
    TrimBar* trimBar() const { return m_trim; }
    TransportBar* transport() const { return m_transport; }
    ExportPanel* exportPanel() const { return m_panel; }

    // What a drop of these files does: opens the first; false when refused.
    bool acceptDrop(const QList<QUrl>& files);

    // Smaller in a host's pane than in its own window.
    // As designed (640 × 500 in a host's pane, 900 × 600 in the window), or
    // more where the content's own least size needs it.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override { return QSize(1060, 680); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void refresh();
    void showOpenNotice(const QString& problem);
    void placeOpenNotice();
    void setDropping(bool on);

    QPointer<ClipModel> m_model;
    EditorContext m_context;
    bool m_dropping = false;
    QStackedLayout* m_pages;
    QWidget* m_empty;
    QWidget* m_editor;
    ToolKit::FrostDropZone* m_zone;
    QVBoxLayout* m_problemSlot;
    DropFrame* m_frame;
    ToolKit::FrostCallout* m_problem = nullptr;
    QString m_problemText;
    QPointer<ToolKit::FrostCallout> m_notice;
    // The problem the notice over the clip was made for, dismissed or not.
    QString m_noticeText;
    ToolKit::FrostButton* m_choose;
    SourceBar* m_source;
    PreviewView* m_preview;
    TrimBar* m_trim;
    TransportBar* m_transport;
    ExportPanel* m_panel;
};

} // namespace Loopra
