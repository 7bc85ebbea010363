#pragma once

#include "Holdra/Shelf/ShelfStore.h"

#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace Holdra::SelfTest {

// One group's throw-away desk and shelf inside the run folder: "<name>/Desk"
// for the user's files, "<name>/Shelf" for the store (made with pictures at
// once, looking for moved files only on the desk), "<name>/Bin" for what the
// shelf puts in the bin, so a self-test never touches the user's bin.
class Rig {
public:
    Rig(const QString& parent, const QString& name);

    QString desk;
    QString shelf;
    QString bin;
    std::unique_ptr<ShelfStore> store;

    // A file with the text's UTF-8 bytes, in the desk or the given folder (a failure is passed over).
    QUrl file(const QString& name, const QString& text, const QString& in = {}) const;
    QUrl folder(const QString& name, const QString& in = {}) const;
    // A store on the same shelf, as after a restart.
    std::unique_ptr<ShelfStore> reopen() const;

    // "<id>/<file>" of every file under "Kept", sorted; the entries directly in it.
    QStringList keptFiles() const;
    QStringList keptFolders() const;
    QStringList names() const;
    std::optional<ShelfItem> item(const QString& name) const;
    // A fresh id when there is no such item, so a lookup by it finds nothing.
    QUuid id(const QString& name) const;
    // The store's items as "name/detail/missing", for details.
    QStringList described() const;

private:
    void prepare(ShelfStore& store) const;
};

} // namespace Holdra::SelfTest
