#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

namespace ToolKit {

// Our own drawing of the characters the catcher names ("chrome", "noir" and
// "circuit"), shape "square": the ten part pictures on one square clear
// canvas and the layout of their shoulders. The pictures shipped under
// Resources/Nookfolk are written by this code (kesp-draw-nookfolk), and a
// test draws them again to keep the two in step.
struct ChipArt {
    static constexpr int canvas = 512;

    static QStringList ids();
    // The part pictures of one character, keyed by part name; empty for an unknown id.
    static QHash<QString, QImage> parts(const QString& id);
    // "layout.json" of one character.
    static QByteArray layout(const QString& id);
    // Writes every character into "<nookfolk>/<id>-square/"; false when a file could not be written.
    static bool write(const QString& nookfolk, QStringList* failed = nullptr);
};

} // namespace ToolKit
