#include "Relabo/Renamer/UndoStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Relabo {

void UndoStore::save(const Batch& batch) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(batch.toJson());
    file.commit();
}

std::optional<Batch> UndoStore::load() const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return Batch::fromJson(file.readAll());
}

Renamer::Outcome UndoStore::putBack(const Batch& batch) { return putBack(batch, &Renamer::move); }

Renamer::Outcome UndoStore::putBack(const Batch& batch, const Renamer::Step& step)
{
    QList<Move> reversed;
    reversed.reserve(batch.moves.size());
    for (const Move& move : batch.moves)
        reversed.append(Move{move.to, move.from});
    return Renamer::apply(reversed, true, step);
}

void UndoStore::clear() const { QFile::remove(path); }

} // namespace Relabo
