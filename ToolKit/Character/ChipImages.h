#pragma once

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QString>

#include <memory>

namespace ToolKit {

// One character's layered pictures and its joints, read from
// "<Nookfolk>/<id>-<shape>/". Loaded once per process and kept: a portrait
// redrawn every frame never touches a file.
class ChipImages {
public:
    // Part name to picture ("body", "eyes-open", "arm-near", ...): the parts found.
    QHash<QString, QImage> images;
    // Joint name to point in percent of the canvas: every layout entry of exactly two numbers.
    QHash<QString, QPointF> joints;

    // The part names a character may have, in no particular order.
    static const QStringList& partNames();

    // The character from the bundle's Nookfolk folder, cached by "id-shape".
    // None when the folder is missing or has no body picture; such a miss is
    // not cached, so the next call looks again. Main thread only.
    static std::shared_ptr<const ChipImages> load(const QString& id, const QString& shape);
    // The same from a given Nookfolk folder (the cache is shared by both).
    static std::shared_ptr<const ChipImages> load(const QString& id, const QString& shape, const QString& nookfolk);

    // The joints of a layout file's text; empty when it is not a JSON object
    // whose every value is an array of numbers.
    static QHash<QString, QPointF> readJoints(const QByteArray& layout);
};

} // namespace ToolKit
