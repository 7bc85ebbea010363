#pragma once

namespace Platform {

// The picture formats libvips writes for us.
enum class ImageKind { jpeg, png, heic, webp, avif };

} // namespace Platform
