#pragma once

#include "Photrel/Engine/Outcome.h"
#include "Photrel/Settings/ConvertSettings.h"
#include "Platform/Image/ImageLoad.h"
#include "Platform/Image/Vips.h"

#include <QByteArray>
#include <QSize>
#include <QUrl>
#include <optional>

namespace Photrel {

// The most pixels a planned output may have; a larger plan fails with tooLarge
// before anything is decoded.
inline constexpr qint64 maxOutputPixels = 100'000'000;

// The picture at the URL decoded upright, cropped and resized by the
// settings' plan, its pixels prepared for the output format (alpha onto
// white for JPEG) and its metadata chosen: only the colour profile when the
// settings strip metadata, otherwise the camera, location, IPTC and
// resolution details as well, with the orientation set to 1. Decodes only as
// large as the output needs. Fails with unreadable. A streamed picture is
// decoded while it is encoded and can be encoded only once.
Outcome<vips::VImage> render(const QUrl& source, const ConvertSettings& settings,
                             Platform::ImageLoad::Access access = Platform::ImageLoad::Access::whole);

// One encoding of the picture in the settings' format at the settings'
// quality (PNG is lossless). Fails with encodeFailed.
Outcome<QByteArray> encode(const vips::VImage& picture, const ConvertSettings& settings);

// The picture redrawn in 8-bit sRGB, onto white for JPEG when it has alpha:
// the second try after an encoder refused a picture. Fails with unreadable.
Outcome<vips::VImage> redrawInSrgb(const vips::VImage& picture, const ConvertSettings& settings);

// The upright pixel size of the picture at the URL, from its header alone.
std::optional<QSize> pixelSize(const QUrl& url);

} // namespace Photrel
