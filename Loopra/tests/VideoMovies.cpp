#include "VideoMovies.h"

#include "Platform/Media/RawMovieWriter.h"

#include <QDir>
#include <QHash>
#include <QPainter>
#include <QTemporaryDir>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace VideoMovies {
namespace {

QImage picture(const Recipe& recipe, int index)
{
    QImage image(recipe.width, recipe.height, QImage::Format_RGBX8888);
    if (recipe.noise) {
        QRandomGenerator random(static_cast<quint32>(index + 1));
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = random.generate() | 0xFF000000u;
        }
    } else {
        image.fill(QColor(90, 90, 90));
    }
    QPainter painter(&image);
    const int marker = std::max(8, std::min(recipe.width, recipe.height) / 5);
    painter.fillRect(0, 0, marker, marker, QColor(230, 20, 20));
    const int block = std::max(8, std::min(recipe.width, recipe.height) / 4);
    painter.fillRect(recipe.width / 2 - block / 2, recipe.height / 2 - block / 2, block, block, colourOf(index));
    const int bar = std::max(4, recipe.width / 16);
    const int x = (index * 4) % std::max(1, recipe.width - bar);
    painter.fillRect(x, recipe.height - recipe.height / 8, bar, recipe.height / 8, Qt::white);
    return image;
}

} // namespace

QList<double> variableTimes(double seconds)
{
    QList<double> times;
    double t = 0;
    for (int i = 0; t < seconds - 1e-9; ++i) {
        times.append(t);
        t += (i % 2 == 0) ? 1.0 / 30 : 1.0 / 10;
    }
    return times;
}

bool make(const QString& path, const Recipe& recipe)
{
    Platform::RawMovieSpec spec;
    spec.width = recipe.width;
    spec.height = recipe.height;
    spec.frameRate = recipe.fps;
    spec.timeScale = recipe.variableRate ? 600 : recipe.fps;
    spec.transform = recipe.transform;
    if (recipe.noise)
        spec.videoBitRate = 2'000'000;
    if (recipe.tone) {
        spec.sampleRate = 44100;
        spec.channels = 2;
        spec.audioStart = recipe.toneStart;
    }
    QString error;
    auto writer = Platform::RawMovieWriter::create(path, spec, &error);
    EXPECT_TRUE(writer) << error.toStdString();
    if (!writer)
        return false;

    QList<qint64> stamps;
    if (recipe.variableRate) {
        for (double t : variableTimes(recipe.seconds))
            stamps.append(std::llround(t * 600));
    } else {
        const int count = std::max(1, static_cast<int>(std::lround(recipe.seconds * recipe.fps)));
        for (int i = 0; i < count; ++i)
            stamps.append(i);
    }
    const double toneSeconds = recipe.toneSeconds < 0 ? recipe.seconds - recipe.toneStart : recipe.toneSeconds;
    const int toneFrames = recipe.tone ? static_cast<int>(std::lround(toneSeconds * 44100)) : 0;
    int toneDone = 0;
    for (int i = 0; i < stamps.size(); ++i) {
        EXPECT_TRUE(writer->addFrame(picture(recipe, i), stamps[i])) << writer->lastError().toStdString();
        // Sound goes in alongside the pictures so the file interleaves.
        const double upTo = (i + 1.0) / stamps.size() * toneFrames;
        std::vector<float> chunk;
        for (; toneDone < static_cast<int>(upTo); ++toneDone) {
            const float value = 0.3f * static_cast<float>(std::sin(2 * M_PI * 440.0 * toneDone / 44100.0));
            chunk.push_back(value);
            chunk.push_back(value);
        }
        if (!chunk.empty()) {
            EXPECT_TRUE(writer->addSound(chunk.data(), static_cast<int>(chunk.size() / 2)));
        }
    }
    const bool finished = writer->finish(&error);
    EXPECT_TRUE(finished) << error.toStdString();
    return finished;
}

bool makeTone(const QString& path, double seconds, int sampleRate, int channels)
{
    Platform::RawMovieSpec spec;
    spec.sampleRate = sampleRate;
    spec.channels = channels;
    if (path.endsWith(QLatin1String(".wav")))
        spec.audioEncoder = QStringLiteral("pcm_s16le");
    else if (path.endsWith(QLatin1String(".flac")))
        spec.audioEncoder = QStringLiteral("flac");
    else if (path.endsWith(QLatin1String(".aiff")) || path.endsWith(QLatin1String(".aif")))
        spec.audioEncoder = QStringLiteral("pcm_s16be");
    QString error;
    auto writer = Platform::RawMovieWriter::create(path, spec, &error);
    EXPECT_TRUE(writer) << error.toStdString();
    if (!writer)
        return false;
    const int frames = static_cast<int>(std::lround(seconds * sampleRate));
    std::vector<float> samples(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        const float value = 0.3f * static_cast<float>(std::sin(2 * M_PI * 330.0 * i / sampleRate));
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(i) * channels + c] = value;
    }
    EXPECT_TRUE(writer->addSound(samples.data(), frames)) << writer->lastError().toStdString();
    const bool finished = writer->finish(&error);
    EXPECT_TRUE(finished) << error.toStdString();
    return finished;
}

// The temporary folder as the program found it at its start: a test may point
// TMPDIR at a scratch folder of its own for a while, and the movies made once
// must not land in there and vanish with it.
const QString startingTemporaryFolder = QDir::tempPath();

QString once(const QString& name, const std::function<bool(const QString&)>& make)
{
    static QTemporaryDir folder(startingTemporaryFolder + QStringLiteral("/loopra-movies-XXXXXX"));
    static QHash<QString, bool> made;
    const QString path = folder.filePath(name);
    if (!made.contains(name))
        made.insert(name, make(path));
    EXPECT_TRUE(made.value(name)) << name.toStdString();
    return path;
}

QString once(const QString& name, const Recipe& recipe)
{
    return once(name, [&](const QString& path) { return make(path, recipe); });
}

QColor colourOf(int frame)
{
    const int f = frame & 511;
    return QColor(((f >> 6) & 7) * 32 + 16, ((f >> 3) & 7) * 32 + 16, (f & 7) * 32 + 16);
}

int frameOf(const QColor& colour)
{
    auto level = [](int value) { return std::clamp(value / 32, 0, 7); };
    return (level(colour.red()) << 6) | (level(colour.green()) << 3) | level(colour.blue());
}

QColor sample(const QImage& picture, QPoint centre, int radius)
{
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = centre.y() - radius; y <= centre.y() + radius; ++y) {
        for (int x = centre.x() - radius; x <= centre.x() + radius; ++x) {
            if (!picture.rect().contains(x, y))
                continue;
            const QColor c = picture.pixelColor(x, y);
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    }
    if (n == 0)
        return {};
    return QColor(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n));
}

int frameShown(const QImage& picture)
{
    return frameOf(sample(picture, QPoint(picture.width() / 2, picture.height() / 2)));
}

bool isRed(const QColor& colour)
{
    return colour.red() > 170 && colour.green() < 80 && colour.blue() < 80;
}

} // namespace VideoMovies
