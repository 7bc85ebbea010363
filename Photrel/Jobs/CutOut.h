#pragma once

#include <QUrl>

namespace Photrel {

// Cuts the subject of the picture out of its background and writes it as a
// see-through PNG of the same upright size beside the original
// ("anna cut out.png"). Returns the written file; throws FileJobError with
// the text the user is shown.
QUrl cutOut(const QUrl& file);

} // namespace Photrel
