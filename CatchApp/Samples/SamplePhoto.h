#pragma once

#include <QImage>
#include <QString>
#include <QUrl>
#include <optional>

namespace CatchApp {

// The sunsets the program paints itself, so there is always a real picture
// to try the notch with and to show in pictures and the film.
struct SamplePhoto {
    // The try-out photo in the data folder ("Kesp/Try/Sunset.heic", or
    // "Sunset.png" where HEIC cannot be written); painted once, then reused.
    static std::optional<QUrl> tryOut();
    // The larger sunset with a figure and film grain, the same on every run,
    // written as JPEG to exactly this file, whatever its extension.
    static bool write(const QUrl& to);

    static QImage paintTryOut();
    static QImage paintLarge();
};

} // namespace CatchApp
