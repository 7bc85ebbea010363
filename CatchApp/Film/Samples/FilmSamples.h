#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace CatchApp {

// The real files of a film scene: photos, documents, a screen recording and
// notes, all drawn here, the same on every run. They are written into a
// fresh folder; the film's desk shows them and its jobs work on them.
struct FilmSamples {
    struct Item {
        QUrl url;
        bool extra = false;  // only furnishes the desk; the film works on the others
    };

    // The scenes there are samples for: "upload", "pdf", "video", "folder".
    static bool knows(const QString& scene);

    // Empties the folder (made with its parents when missing), writes the
    // scene's files and answers their items in desk order. None, with the
    // reason in `error`, for an unknown scene (refused before the folder is
    // touched), a folder that cannot be made, or any file that cannot be written.
    static std::optional<QList<Item>> make(const QString& scene, const QString& folder, QString* error);

    // UTF-8 text in a file of the folder; false when it cannot be written.
    static bool writeText(const QString& text, const QString& name, const QString& folder);
    // The beach scene of a seed, w × h pixels, grain included.
    static QImage trip(quint64 seed, int width, int height);
    // The beach scene saved as PNG (a ".png" name) or JPEG, quality 90.
    static bool drawTrip(const QString& path, quint64 seed, double width, double height);
    // A PDF of A4 pages (595 × 842 points) with a band, a title and lines.
    static bool drawDocument(const QString& path, const QString& title, const QStringList& lines, int pages);
    // Frame f of the screen recording, 1920 × 1080, grain included.
    static QImage recordingFrame(int f);
    // The 8-second screen recording: H.264 in a QuickTime movie, 240 frames.
    static bool writeRecording(const QString& path, QString* error);
};

} // namespace CatchApp
