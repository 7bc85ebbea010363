#pragma once

// glib's headers use "signals" as a name, which Qt defines as a keyword.
#include "Platform/Image/Vips.h"

#include <QString>
#include <QStringList>

namespace Peers {

// A photo-like picture: a colour wash with grain, so the encoders have real
// work to do. `tint` moves the wash so pictures of a set differ.
vips::VImage photoPixels(int width, int height, double tint);

// A picture with edges and shades at every scale, as a photo of things has:
// many discs and blocks of colour, large and small, over a colour wash, with
// a little sensor grain. JPEG sizes of it, whole and scaled down, come near
// those of camera photos. `seed` makes each picture of a set its own.
vips::VImage scenePixels(int width, int height, quint32 seed);

// `count` words drawn from a small pool of plain English words.
QStringList sampleWords(int count, quint32 seed);
// The pool itself.
const QStringList& wordPool();

} // namespace Peers
