#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace CatchApp {

// The promotional film's script: how long the film runs, which scene it
// plays, its captions, the pointer's key moments and the camera's shots.
// Read from JSON: keys match exactly, unknown keys are ignored, an optional
// key that is absent or null is not given, booleans are the JSON literals.
struct FilmScript {
    // One caption.
    struct Line {
        QString say;
        double start = 0;
        double end = 0;
        std::optional<QString> caption;
        // The words shown: the caption when given, else what is said.
        QString text() const { return caption.value_or(say); }
    };

    // One moment of the pointer.
    struct Key {
        double t = 0;
        std::optional<QString> at;
        std::optional<double> from;
        bool press = false;
        bool release = false;
        bool click = false;
        bool add = false;
        double dx = 0;
        double dy = 0;
    };

    // One camera move.
    struct Shot {
        double t = 0;
        QString shot;
        double glide = 1.4;
    };

    double fps = 0;
    double duration = 0;
    QString scene;
    QList<Line> lines;
    QList<Key> pointer;
    QList<Shot> camera;
    std::optional<double> end;
    std::optional<double> fill;
    QList<double> stills;

    // The script in the bytes, or none with the reason in `error`. A script
    // whose frame count cannot be a count, or whose rate is not above 0, is refused.
    static std::optional<FilmScript> decode(const QByteArray& json, QString* error = nullptr);

    // duration × fps rounded to the nearest whole number, halves away from zero.
    qint64 frameCount() const;
    // A time's frame number, rounded the same way.
    qint64 frameAt(double seconds) const;
};

} // namespace CatchApp
