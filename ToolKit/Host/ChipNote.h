#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace ToolKit {

// A short note addressed to the notch character.
struct ChipNote {
    QString id;
    QString chip;
    QString from;
    QString text;
    std::optional<QUrl> attachment;
    std::function<void()> keep;
    std::function<void()> reply;
};

} // namespace ToolKit
