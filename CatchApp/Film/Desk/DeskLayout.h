#pragma once

#include "CatchApp/Film/Desk/DeskItem.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace CatchApp {

// The fixed arrangement of a scene on the film's desk, in desk points: the
// desk is 1512 × 982 with its origin at the top left and y growing down.
// The file manager window is the same in every scene; the destination is a
// web page for "upload" and "folder" and a mail being written for any other.
struct DeskLayout {
    static constexpr qreal width = 1512;
    static constexpr qreal height = 982;

    QString scene;
    QRectF files;        // the file manager window
    QRectF destination;  // the web page or the mail
    QRectF dropZone;     // where a carried file is dropped in the destination
    QList<DeskItem> items;

    DeskLayout(const QString& scene, const QList<DeskItem>& items);

    // Whether the destination is the web page (else the mail).
    bool webPage() const;
    // The centre of item n's icon (the layout's items first, then the made files).
    QPointF slot(qsizetype n) const;
};

} // namespace CatchApp
