#pragma once

#include "Leafrin/Views/ViewContext.h"
#include "ToolKit/Embedding/EmbedSizing.h"

#include <QWidget>

class QMimeData;

namespace ToolKit {
class FrostRoot;
}

namespace Leafrin {

class AppModel;
class NoticeBar;
class SignaturePad;
class Sidebar;

// The whole workbench: the five tools down the left, the chosen tool's pane
// with the notice under it on the right. Files dropped anywhere go to the
// model, which decides what they are for; while they hover, an accent frame
// covers the view. The same view runs in the window and, embedded, in a
// host's pane (no sidebar header, the overlay root).
class MainView : public QWidget, public ToolKit::EmbedSizing {
    Q_OBJECT
public:
    MainView(AppModel* model, bool presetDrop, bool embedded, ViewContext context = {}, QWidget* parent = nullptr);

    AppModel* model() const { return m_model; }
    bool embedded() const { return m_embedded; }
    bool dropFrameShown() const { return m_dropTargeted || m_presetDrop; }
    Sidebar* sidebar() const { return m_sidebar; }
    NoticeBar* noticeBar() const { return m_notice; }
    // The pane of the chosen tool.
    QWidget* pane() const { return m_pane; }
    // The signature pad while it is up.
    SignaturePad* pad() const { return m_pad; }

    // Hands the dropped files to the model; every drop of files is taken.
    bool drop(const QMimeData& data);

    QSizeF sizeThatFits(const QSizeF& proposed) const override;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPane();
    void setDropTargeted(bool targeted);
    void followPad();

    AppModel* m_model;
    bool m_presetDrop;
    bool m_embedded;
    bool m_dropTargeted = false;
    ViewContext m_context;
    ToolKit::FrostRoot* m_root;
    Sidebar* m_sidebar;
    QWidget* m_paneHost;
    QWidget* m_pane = nullptr;
    NoticeBar* m_notice;
    QWidget* m_frame;
    SignaturePad* m_pad = nullptr;
};

} // namespace Leafrin
