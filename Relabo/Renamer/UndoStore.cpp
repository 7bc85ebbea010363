#include "Relabo/Renamer/UndoStore.h"

#include "Platform/Files/StoreFile.h"

#include <QFile>

namespace Relabo {

void UndoStore::save(const Batch& batch) const { Platform::StoreFile::write(path, batch.toJson()); }

std::optional<Batch> UndoStore::load() const
{
    // What is no record of a rename (a pipe, a device, a folder, a file past
    // any size of ours) is never waited on; the next rename's record takes
    // its place.
    const Platform::StoreFile::Contents contents = Platform::StoreFile::read(path);
    if (contents.state != Platform::StoreFile::State::read)
        return std::nullopt;
    return Batch::fromJson(contents.bytes);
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
