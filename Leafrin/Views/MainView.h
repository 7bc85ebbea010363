#pragma once

#include "Leafrin/Views/ViewContext.h"
#include "ToolKit/Embedding/EmbedSizing.h"

#include <QPointer>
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
// host's pane (no sidebar header, the overlay root). The model may go
// first (the tool stopped under a host's pane): the view then drops
// everything inside it and stays empty and disabled.
class MainView : public QWidget, public ToolKit::EmbedSizing {
    Q_OBJECT
public:
    MainView(AppModel* model, bool presetDrop, bool embedded, ViewContext context = {}, QWidget* parent = nullptr);

    // None once the model has gone.
    AppModel* model() const { return m_model.data(); }
    bool embedded() const { return m_embedded; }
    bool dropFrameShown() const { return m_dropTargeted || m_presetDrop; }
    // None once the model has gone.
    Sidebar* sidebar() const;
    NoticeBar* noticeBar() const;
    // The pane of the chosen tool.
    QWidget* pane() const { return m_pane.data(); }
    // The signature pad while it is up.
    SignaturePad* pad() const;

    // Hands the dropped files to the model; every drop of files is taken
    // while there is a model.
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
    void modelGone();

    QPointer<AppModel> m_model;
    bool m_presetDrop;
    bool m_embedded;
    bool m_dropTargeted = false;
    ViewContext m_context;
    ToolKit::FrostRoot* m_root;
    QPointer<Sidebar> m_sidebar;
    QWidget* m_paneHost;
    QPointer<QWidget> m_pane;
    QPointer<NoticeBar> m_notice;
    QWidget* m_frame;
    QPointer<SignaturePad> m_pad;
};

} // namespace Leafrin
