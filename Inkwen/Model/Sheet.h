#pragma once

#include "Inkwen/Model/Mark.h"
#include "Inkwen/Picture/Picture.h"

#include <QImage>
#include <QList>
#include <optional>

namespace Inkwen {

class PatchCache;

// One state of a picture being marked up: the picture and its marks, bottom
// to top, with the ids and step orders to hand out next.
struct Sheet {
    Picture picture;
    QList<Mark> marks;
    qint64 nextID = 1;
    qint64 nextOrder = 1;
    qint64 revision = 0;

    std::optional<Mark> mark(qint64 id) const;
    // 1 + the number of steps with a lower order; none for a mark that is not
    // a step or not here.
    std::optional<int> stepNumber(qint64 id) const;
    // Gives the mark the next id (and a step the next order), puts it on top
    // and answers the id.
    qint64 add(Mark mark);

    // The picture at full size with every mark drawn over it (marks past its
    // edge are cut); a null image when it has no pixels. Any thread.
    QImage render(PatchCache& patches) const;
};

} // namespace Inkwen
