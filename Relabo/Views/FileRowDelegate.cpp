/*
 * Connects the list view to FileRow by building a fresh row from the model's preview for each
 * paint and each tooltip, so no row state is kept here that could go stale. The view's row number
 * is the index into the preview, and the preview may be shorter than the view's rows, so each
 * method tests for a row past its end.
 */
#include "Relabo/Views/FileRowDelegate.h"

#include "Relabo/Model/AppModel.h"
#include "Relabo/Views/FileRow.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QtMath>

namespace Relabo {

FileRowDelegate::FileRowDelegate(AppModel* model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{
}

void FileRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QList<Proposal>& preview = m_model->preview();
    if (index.row() >= preview.size())
        return;
    const Proposal& proposal = preview[index.row()];
    // Selection is looked up in the model by the proposal's id, not taken from the view's option.
    const FileRow row(index.row(), proposal, m_model->selection().contains(proposal.id));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The rows are drawn on the list's viewport, in its coordinates.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // Takes off the gap that sizeHint added, so neighbouring rows stay apart.
    row.paint(*painter, QRectF(option.rect).adjusted(0, FileRow::rowInset, 0, -FileRow::rowInset),
              view ? view->viewport() : option.widget);
    painter->restore();
}

QSize FileRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A row past the end of the preview gets the height without a problem. Rounding up keeps the
    // last line from being clipped: 30.4 plus the two insets of 2 gives 35.
    const QList<Proposal>& preview = m_model->preview();
    const bool problem = index.row() < preview.size() && preview[index.row()].problem.has_value();
    return QSize(option.rect.width(), qCeil(FileRow::height(problem) + 2 * FileRow::rowInset));
}

bool FileRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    Q_UNUSED(option);
    if (event->type() != QEvent::ToolTip || index.row() >= m_model->preview().size())
        return false;
    // The help text doesn't depend on the selection, so false will do here.
    const FileRow row(index.row(), m_model->preview()[index.row()], false);
    QToolTip::showText(event->globalPos(), row.help(), view);
    return true;
}

} // namespace Relabo
