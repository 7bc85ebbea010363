#pragma once

#include "Catch/Engine/FileFacts.h"
#include "Catch/Engine/NotchChoice.h"
#include "Catch/Panel/NotchResult.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace Catch {

class NotchModel;
class NotchMotion;

// Pictures of the real island at six moments of a catch (the pointer reaching
// the notch, the island pouring open, leaning towards a tile, aiming at the
// size counter, that tile filling, the done face), each over a drawn desktop
// with the dragged file's ghost under the pointer, written as PNG files of
// 1720 × 1120 pixels (the panel at twice its size).
struct NotchPictures {
    struct Moment {
        QString name;
        std::function<void(NotchModel&, NotchMotion&)> set;
        std::optional<QPointF> ghost;
    };

    // What a write did: every file written, and one line for each picture
    // that could not be made or written, naming it and saying why.
    struct Report {
        QStringList written;
        QStringList failed;
        bool ok() const { return failed.isEmpty(); }
    };

    static constexpr qreal scale = 2;

    // Writes the six pictures into the folder (made when missing), each
    // replacing a file of its name.
    static Report write(const QString& directory, const QList<NotchChoice>& choices, const FileFacts& facts);

    static QList<Moment> moments(const QList<NotchChoice>& choices);
    // One moment's picture; a null image when it cannot be made.
    static QImage render(const Moment& moment, const QList<NotchChoice>& choices, const FileFacts& facts);

    // The tile leaned towards: the first cut-out preview, else the fourth tile
    // (or the last); and the tile aimed at: the first size counter, else the
    // second (or the last). -1 without choices.
    static int leanTile(const QList<NotchChoice>& choices);
    static int countTile(const QList<NotchChoice>& choices);
    // The done face's result for the caught file: its name and the size the
    // header shows, made a 193 KB JPEG.
    static NotchResult sampleResult(const FileFacts& facts);
    // A tile's centre in the open island, in the picture's points.
    static QPointF tileCentre(int index);
};

} // namespace Catch
