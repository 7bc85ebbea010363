/*
 * Presents the AppModel preview as list rows and turns drops into calls on that model. It keeps
 * only the ids of the rows, as they were at the last change, while the row contents are read live
 * from the preview. Drops do not touch the rows here: move() and add() go to the AppModel, and the
 * rows change when previewChanged reaches follow().
 */
#include "Relabo/Views/FileListModel.h"

#include "Relabo/Model/AppModel.h"

#include <QMimeData>

namespace Relabo {

FileListModel::FileListModel(AppModel* model, QObject* parent)
    : QAbstractListModel(parent)
    , m_model(model)
{
    for (const Proposal& proposal : m_model->preview())
        m_ids.append(proposal.id);
    connect(m_model, &AppModel::previewChanged, this, &FileListModel::follow);
}

QString FileListModel::rowsMimeType() { return QStringLiteral("application/x-kesp-relabo-rows"); }

void FileListModel::follow()
{
    QList<QUuid> ids;
    ids.reserve(m_model->preview().size());
    for (const Proposal& proposal : m_model->preview())
        ids.append(proposal.id);
    // Order counts in this comparison, so a mere re-sort also leads to the reset below. Avoiding
    // the reset when nothing moved lets views keep their selection and current row.
    if (ids == m_ids) {
        // Same files in the same order: only the new names changed.
        if (!ids.isEmpty())
            emit dataChanged(index(0), index(static_cast<int>(ids.size()) - 1));
        return;
    }
    beginResetModel();
    m_ids = std::move(ids);
    endResetModel();
    // Sent after endResetModel(), so listeners already see the new rows when they restore what the
    // reset cleared.
    emit rowsReplaced();
}

// A row out of range gives a null id.
QUuid FileListModel::idAt(int row) const { return m_ids.value(row); }

// Gives -1 for an id that is not in the list; callers have to check for it.
int FileListModel::rowOf(const QUuid& id) const { return static_cast<int>(m_ids.indexOf(id)); }

int FileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_ids.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    // The bound is the live preview, not m_ids: the two can differ between a change of the preview
    // and the run of follow().
    if (!index.isValid() || index.row() >= m_model->preview().size())
        return {};
    const Proposal& proposal = m_model->preview()[index.row()];
    switch (role) {
    case Qt::DisplayRole: return proposal.newName;
    case IdRole: return proposal.id;
    // A bare pointer into the model's preview, not a copy. Use it at once and do not keep it: a
    // changed preview can leave it dangling.
    case ProposalRole: return QVariant::fromValue(static_cast<const void*>(&proposal));
    default: return {};
    }
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const
{
    // Rows take drops between them, never onto them.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

Qt::DropActions FileListModel::supportedDropActions() const { return Qt::MoveAction | Qt::CopyAction | Qt::LinkAction; }
Qt::DropActions FileListModel::supportedDragActions() const { return Qt::MoveAction; }

QStringList FileListModel::mimeTypes() const { return {rowsMimeType(), QStringLiteral("text/uri-list")}; }

QMimeData* FileListModel::mimeData(const QModelIndexList& indexes) const
{
    QStringList rows;
    for (const QModelIndex& index : indexes)
        rows.append(QString::number(index.row()));
    auto* data = new QMimeData;
    // Row numbers joined by commas: dragging rows 2 and 5 carries "2,5".
    data->setData(rowsMimeType(), rows.join(QLatin1Char(',')).toLatin1());
    return data;
}

bool FileListModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex& parent) const
{
    if (parent.isValid() || !data)
        return false;
    if (data->hasFormat(rowsMimeType()))
        return true;
    // One local file is enough to accept the drop; dropMimeData() leaves out the other links.
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            return true;
    }
    return false;
}

bool FileListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                 const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // Qt passes row -1 when the drop is not between two rows, such as on the empty area; that
    // means the end of the list.
    const qsizetype destination = row < 0 ? m_ids.size() : row;
    if (data->hasFormat(rowsMimeType())) {
        // Offsets counted before the dragged rows are taken out, as move() expects.
        QSet<qsizetype> offsets;
        // Unreadable or out-of-range parts are skipped and duplicates merge in the set: with ten
        // rows, "2,2,x,99" leaves only 2.
        for (const QByteArray& part : data->data(rowsMimeType()).split(',')) {
            bool ok = false;
            const int offset = part.toInt(&ok);
            if (ok && offset >= 0 && offset < m_ids.size())
                offsets.insert(offset);
        }
        if (offsets.isEmpty())
            return false;
        m_model->move(offsets, destination);
        // The rows were moved by the model; the view must not take them out again.
        return false;
    }
    QList<QUrl> files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files.append(url);
    }
    m_model->add(files, destination);
    return true;
}

} // namespace Relabo
