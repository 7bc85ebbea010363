#pragma once

// glib's headers use "signals" as a name, which Qt defines as a keyword.
#include "Platform/Image/Vips.h"

#include <QString>
#include <QStringList>

namespace Peers {

// A photo-like picture: a colour wash with grain, so the encoders have real
// work to do. `tint` moves the wash so pictures of a set differ.
vips::VImage photoPixels(int width, int height, double tint);

// `count` words drawn from a small pool of plain English words.
QStringList sampleWords(int count, quint32 seed);
// The pool itself.
const QStringList& wordPool();

} // namespace Peers
