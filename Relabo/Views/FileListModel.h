#pragma once

#include <QAbstractListModel>
#include <QUuid>

namespace Relabo {

class AppModel;

// The file list as Qt's item views read it: one row per entry of the model's
// preview, identified by the entry's id. A drag inside the list moves rows
// through the model (which switches to manual order); files dropped between
// rows are added at that place, in the order they were dropped.
class FileListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit FileListModel(AppModel* model, QObject* parent = nullptr);

    enum Role { IdRole = Qt::UserRole + 1, ProposalRole };
    // The kind of data an internal drag carries: the dragged rows.
    static QString rowsMimeType();

    AppModel* model() const { return m_model; }
    QUuid idAt(int row) const;
    int rowOf(const QUuid& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

signals:
    // After the rows were replaced by a different list (not merely redrawn).
    void rowsReplaced();

private:
    void follow();

    AppModel* m_model;
    QList<QUuid> m_ids;
};

} // namespace Relabo
