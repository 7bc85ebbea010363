/*
 * Puts the sidebar, the current pane and the notice together and swaps the pane as the model's
 * tool or file changes. Drops go to the model, whose signals then decide what is shown. The hover
 * flag feeds the accent frame and, through the context, the empty panes. The signature pad follows
 * the model's flag. Since the model may go first, it is held in a QPointer that then reads null,
 * and its destroyed signal tears the contents down.
 */
#include "Leafrin/Views/MainView.h"

#include "Leafrin/Model/AppModel.h"
#include "Leafrin/Views/CompressView.h"
#include "Leafrin/Views/DropFrame.h"
#include "Leafrin/Views/EmptyDrop.h"
#include "Leafrin/Views/MergeView.h"
#include "Leafrin/Views/NoticeBar.h"
#include "Leafrin/Views/Sidebar.h"
#include "Leafrin/Views/SignaturePad.h"
#include "Leafrin/Views/SignView.h"
#include "Leafrin/Views/SplitView.h"
#include "Leafrin/Views/ThumbnailCache.h"
#include "Leafrin/Views/OrganiseView.h"
#include "Leafrin/Views/ToolText.h"
#include "ToolKit/Design/Surfaces/FrostRoot.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QVBoxLayout>

using ToolKit::Frost;

namespace Leafrin {

// Members start in their declared order, so m_context already owns the moved context when m_root
// reads its frost.
MainView::MainView(AppModel* model, bool presetDrop, bool embedded, ViewContext context, QWidget* parent)
    : QWidget(parent), m_model(model), m_presetDrop(presetDrop), m_embedded(embedded), m_context(std::move(context)),
      m_root(new ToolKit::FrostRoot(embedded ? ToolKit::FrostRoot::Kind::overlay : ToolKit::FrostRoot::Kind::window,
                                    m_context.frost)),
      m_sidebar(new Sidebar(model, !embedded)), m_paneHost(new QWidget), m_notice(new NoticeBar(model)),
      m_frame(new DropFrame(this))
{
    // Must be set before showPane, because an EmptyDrop asks for the hover state while it is being
    // made.
    m_context.filesHovering = [this] { return dropFrameShown(); };
    m_context.openPad = [model = m_model] {
        if (model)
            model->setShowingPad(true);
    };
    // A cache made here is the view's child and goes with it; one passed in is not taken over.
    if (!m_context.thumbnails)
        m_context.thumbnails = new ThumbnailCache(ThumbnailCache::defaultLimit, this);

    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    const int gap = qRound(Frost::gap());
    // The window manager draws the title bar above the content, so the top
    // keeps the full gap in the window as well as embedded.
    row->setContentsMargins(gap, gap, gap, gap);
    row->setSpacing(gap);
    row->addWidget(m_sidebar);
    auto* right = new QVBoxLayout;
    right->setSpacing(gap);
    auto* paneLayout = new QVBoxLayout(m_paneHost);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    right->addWidget(m_paneHost, 1);
    right->addWidget(m_notice);
    row->addLayout(right, 1);
    m_root->setContent(content);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_root);
    setAcceptDrops(true);
    setMinimumSize(700, 480);

    m_frame->setVisible(dropFrameShown());
    // The frame was made before the root joined the view, so it has to be raised above it.
    m_frame->raise();
    showPane();
    connect(model, &AppModel::toolChanged, this, &MainView::showPane);
    connect(model, &AppModel::fileChanged, this, &MainView::showPane);
    connect(model, &AppModel::showingPadChanged, this, &MainView::followPad);
    connect(model, &QObject::destroyed, this, &MainView::modelGone);
}

Sidebar* MainView::sidebar() const { return m_sidebar.data(); }
NoticeBar* MainView::noticeBar() const { return m_notice.data(); }
SignaturePad* MainView::pad() const { return m_pad.data(); }

// Everything inside works on the model, so it goes with it.
void MainView::modelGone()
{
    // Deleted at once rather than later, because panes such as MergeView keep a plain pointer to
    // the model, which now dangles. m_model itself already reads null here.
    delete m_pad.data();
    // Panes on their way out are still waiting to be deleted.
    qDeleteAll(m_paneHost->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    delete m_sidebar.data();
    delete m_notice.data();
    setAcceptDrops(false);
    setDropTargeted(false);
    setEnabled(false);
}

// The pad and the model's flag stay in step: raising the flag opens the
// pad, taking it down (as closing the window does) closes it, and however
// the pad ends the flag comes down.
void MainView::followPad()
{
    if (!m_model)
        return;
    if (!m_model->showingPad()) {
        if (m_pad)
            m_pad->reject();
        return;
    }
    if (m_pad)
        return;
    auto* pad = new SignaturePad(m_model->ink(), window());
    m_pad = pad;
    pad->setWindowModality(Qt::WindowModal);
    connect(pad, &SignaturePad::inkChosen, m_model.data(), &AppModel::setInk);
    connect(pad, &QDialog::finished, this, [this] {
        // m_pad is cleared before the flag comes down, so a followPad brought on by setShowingPad
        // finds no pad to reject again.
        SignaturePad* closed = m_pad;
        m_pad = nullptr;
        if (!closed)
            return;
        if (m_model) {
            if (closed->picture())
                m_model->addSignature(*closed->picture());
            m_model->setShowingPad(false);
        }
        // The pad is still inside its own signal, so it can't be deleted on the spot.
        closed->deleteLater();
    });
    pad->open();
}

void MainView::showPane()
{
    if (!m_model)
        return;
    if (m_pane) {
        // The change may come from a click inside this very pane, so it is deleted later. Hidden
        // at once, it takes no room in the layout beside the new one.
        m_pane->hide();
        m_pane->deleteLater();
    }
    const Tool tool = m_model->tool();
    // Merging works on its own list and comes first; the other tools need an open PDF, so past the
    // EmptyDrop branch the file is set.
    if (tool == Tool::merge) {
        m_pane = new MergeView(m_model, m_context);
    } else if (!m_model->file()) {
        m_pane = new EmptyDrop(ToolText::symbol(tool), QStringLiteral("Drop a PDF here"),
                               QStringLiteral("Whatever you save is a new file. The original is never changed"),
                               QStringLiteral("Choose a PDF\u2026"), [model = m_model] { model->chooseFiles(); },
                               m_context);
    } else if (tool == Tool::compress) {
        m_pane = new CompressView(m_model, m_context);
    } else if (tool == Tool::split) {
        m_pane = new SplitView(m_model, m_context);
    } else if (tool == Tool::organise) {
        m_pane = new OrganiseView(m_model, m_context);
    } else {
        m_pane = new SignView(m_model, m_context);
    }
    m_paneHost->layout()->addWidget(m_pane);
}

QSizeF MainView::sizeThatFits(const QSizeF& proposed) const
{
    const QSize least = minimumSizeHint().expandedTo(minimumSize());
    return QSizeF(std::max<qreal>(proposed.width(), least.width()), std::max<qreal>(proposed.height(), least.height()));
}

bool MainView::drop(const QMimeData& data)
{
    if (!m_model)
        return false;
    QList<QUrl> files;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            files.append(url);
    // The list can be empty here, when none of the URLs was a local file; the drop still counts as
    // taken.
    m_model->receive(files);
    return true;
}

void MainView::setDropTargeted(bool targeted)
{
    if (targeted == m_dropTargeted)
        return;
    // Stored first, as both the frame and the empty panes read it back through dropFrameShown.
    m_dropTargeted = targeted;
    m_frame->setVisible(dropFrameShown());
    m_frame->raise();
    for (EmptyDrop* empty : findChildren<EmptyDrop*>())
        empty->refresh();
}

void MainView::dragEnterEvent(QDragEnterEvent* event)
{
    // An enter that isn't accepted is followed by neither a leave nor a drop, so the hover flag is
    // raised only for accepted ones.
    if (!m_model || !event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    setDropTargeted(true);
}

void MainView::dragLeaveEvent(QDragLeaveEvent*) { setDropTargeted(false); }

void MainView::dropEvent(QDropEvent* event)
{
    // A drop brings no leave event, so the hover has to end here.
    setDropTargeted(false);
    if (drop(*event->mimeData()))
        event->acceptProposedAction();
}

void MainView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The frame is in no layout, so its size is set by hand.
    m_frame->setGeometry(rect());
}

} // namespace Leafrin
