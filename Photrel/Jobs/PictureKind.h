#pragma once

#include "Photrel/Settings/OutputFormat.h"

#include <QList>
#include <QString>
#include <QUrl>

namespace Photrel {

// Whether the picture has see-through parts: it must have alpha, and some
// pixel of a small decode of it must be less than nearly opaque (below 250).
bool isTransparent(const QUrl& file);

// The output format that keeps the picture's kind: PNG stays PNG, HEIC and
// HEIF stay HEIC when this computer writes it, anything else becomes PNG when
// it is transparent and JPEG otherwise.
OutputFormat formatKeeping(const QUrl& file);
OutputFormat formatKeeping(const QUrl& file, const QList<OutputFormat>& writable);

// The file's kind for a one-line summary: its extension in upper case, "JPG"
// for "JPEG", "Picture" when it has none.
QString kindLabel(const QUrl& file);

} // namespace Photrel
