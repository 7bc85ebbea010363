#pragma once

#include "Relabo/Engine/Proposal.h"
#include "Relabo/Renamer/Move.h"
#include "Relabo/Scan/FileItem.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Relabo {

// The moves a rename makes: one for every row of the preview whose new name
// differs, as long as the name still holds the file that was listed.
struct RenamePlan {
    QList<Move> moves;
    // The rows' current names that another file took after the list was read.
    QStringList swapped;

    static RenamePlan from(const QList<Proposal>& preview, const QList<FileItem>& items);
    // Why the swapped files were left alone; empty when none were.
    QString leftAloneText() const;
    // Why a rename with problems changed nothing. A name that now clashes with
    // a file on disk means the folder changed since the list was read; any
    // other problem is the rules' doing, and the text says which.
    static QString refusal(const QList<Proposal>& preview);
};

} // namespace Relabo
