#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace Inkwen {

// Where a picture came from: the file's name without its extension and its
// URL, or neither for pasted data and screen captures.
struct PictureSource {
    std::optional<QString> name;
    std::optional<QUrl> url;

    bool operator==(const PictureSource&) const = default;
};

} // namespace Inkwen
