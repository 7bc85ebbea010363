#pragma once

#include "Catch/Engine/FileFacts.h"
#include "Catch/Engine/NotchCatalog.h"

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace Catch {

class IslandTime;

// The small moving picture above a tile's title: what the job would do to the
// user's own file, at rest while the tile is dark and played out as it lights.
// It only draws; the tile gives it its area and clips it.
struct TilePreview {
    using Kind = NotchCatalog::Preview::Kind;

    NotchCatalog::Preview kind;
    FileFacts facts;
    bool lit = false;     // the tile is aimed at, or its job runs
    double level = 0;     // how far the tile has lit up; a spring may carry it past 0 or 1
    QString key;          // prefix of the preview's own film tracks ("tile3.")
    QColor tint;
    QString symbol;       // the job's symbol

    void paint(QPainter& painter, const QRectF& area, IslandTime& time) const;

    // The drawing made for a kind: without a picture of the file every kind
    // but the size counter shows the job's symbol.
    static Kind drawing(const NotchCatalog::Preview& kind, const FileFacts& facts);
    // The badge's starting text: the file's extension in capitals, "JPG" for
    // "jpeg", "FILE" without one.
    static QString formatFrom(const QString& ext);

    // The size counter's numbers.
    struct Count {
        double start = 0;
        double target = 0;
        bool alreadyUnder = false;
    };
    static Count count(qint64 bytes, qint64 limit);
    // The width of the counter's fill on its 96-point bar at a light level:
    // all of it at rest, the limit's share of the start lit, never under 4
    // points and never past the bar's end.
    static qreal counterFill(const Count& count, qint64 limit, double level);
};

} // namespace Catch
