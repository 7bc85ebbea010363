/*
 * Places two panels side by side on a root surface and takes file drops for the whole view. A drag
 * is welcomed as soon as it carries URLs; the drop itself filters them through fileUrls() and
 * hands what is left to the model in one call. sizeThatFits() answers a host's offer from the
 * view's own minimum.
 */
#include "Relabo/Views/MainView.h"

#include "Relabo/Model/AppModel.h"
#include "Relabo/Views/FilesPanel.h"
#include "Relabo/Views/RulesPanel.h"
#include "ToolKit/Design/Surfaces/FrostRoot.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>

using ToolKit::Frost;

namespace Relabo {
namespace {

// Keeps the order of the dropped URLs; the result is empty when none of them is a local file.
QList<QUrl> fileUrls(const QMimeData& data)
{
    QList<QUrl> files;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            files.append(url);
    }
    return files;
}

} // namespace

MainView::MainView(AppModel* model, bool embedded, QAction* renameAction, ToolKit::FrostContext context,
                   QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_embedded(embedded)
    , m_root(new ToolKit::FrostRoot(embedded ? ToolKit::FrostRoot::Kind::overlay : ToolKit::FrostRoot::Kind::window,
                                    context))
    , m_rules(new RulesPanel(model, !embedded, renameAction))
    , m_files(new FilesPanel(model))
{
    m_rules->setFixedWidth(rulesWidth);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    const int gap = qRound(Frost::gap());
    row->setContentsMargins(gap, topInset(), gap, gap);
    row->setSpacing(gap);
    row->addWidget(m_rules);
    // The stretch of 1 gives this panel all the width the fixed rules column leaves.
    row->addWidget(m_files, 1);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_root->setContent(content);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_root);
    setAcceptDrops(true);
}

// The window manager draws the window's title bar above the content, so
// nothing lies under it and the window keeps the full gap on top too.
int MainView::topInset() const { return qRound(Frost::gap()); }

QSizeF MainView::sizeThatFits(const QSizeF& proposed) const
{
    // Joins the layout's minimum with one set by hand, then raises each axis on its own: with a
    // least size of 700 x 400, an offer of 300 x 900 becomes 700 x 900.
    const QSize least = minimumSizeHint().expandedTo(minimumSize());
    return QSizeF(std::max<qreal>(proposed.width(), least.width()), std::max<qreal>(proposed.height(), least.height()));
}

bool MainView::drop(const QMimeData& data)
{
    const QList<QUrl> files = fileUrls(data);
    // The model is not called for an empty list, and the false makes dropEvent() ignore the drop.
    if (files.isEmpty())
        return false;
    m_model->add(files);
    return true;
}

void MainView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainView::dropEvent(QDropEvent* event)
{
    if (drop(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace Relabo
