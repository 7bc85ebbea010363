#pragma once

// Pictures whose header reads well but whose pixels cannot be decoded, and
// the number of libvips's workers for a case: such a picture's failure was
// lost under libvips 8.14's workers, and now and then ended the program.
#include "Platform/Image/Vips.h"
#include "Platform/Image/VipsRuntime.h"

#include <QByteArray>

#include <vector>

namespace TestSupport {

// libvips's number of workers for the life of one case.
class VipsWorkers {
public:
    // Started first: starting libvips sets its own count.
    explicit VipsWorkers(int count)
        : m_before((Platform::VipsRuntime::ensureEveryFormat(), vips_concurrency_get()))
    {
        vips_concurrency_set(count);
    }
    ~VipsWorkers() { vips_concurrency_set(m_before); }
    VipsWorkers(const VipsWorkers&) = delete;
    VipsWorkers& operator=(const VipsWorkers&) = delete;

    // One, two, about the machine's count, and many more.
    static std::vector<int> counts() { return {1, 2, 8, 32}; }

private:
    int m_before;
};

// libvips's warnings for the life of one case, dropped: each damaged tile
// it fails to decode warns, hundreds a case, which would bury the message
// of a failure in the log. The failure itself is what the case judges.
class QuietVipsWarnings {
public:
    QuietVipsWarnings()
        : m_handler(g_log_set_handler("VIPS", G_LOG_LEVEL_WARNING, [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr))
    {
    }
    ~QuietVipsWarnings() { g_log_remove_handler("VIPS", m_handler); }
    QuietVipsWarnings(const QuietVipsWarnings&) = delete;
    QuietVipsWarnings& operator=(const QuietVipsWarnings&) = delete;

private:
    guint m_handler;
};

struct DamagedPicture {
    const char* name;
    const char* suffix;
    QByteArray bytes;
};

// Grain in every pixel, the same each run.
inline vips::VImage grainPicture(int width, int height)
{
    Platform::VipsRuntime::ensureEveryFormat();
    const auto noise = [&](int seed) {
        return vips::VImage::gaussnoise(
            width, height, vips::VImage::option()->set("sigma", 40.0)->set("mean", 128.0)->set("seed", seed));
    };
    return noise(1).bandjoin(noise(2)).bandjoin(noise(3)).cast(VIPS_FORMAT_UCHAR).copy(
        vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

inline QByteArray encodedPicture(const vips::VImage& picture, const char* suffix)
{
    void* data = nullptr;
    size_t length = 0;
    picture.write_to_buffer(suffix, &data, &length);
    QByteArray bytes(static_cast<const char*>(data), qsizetype(length));
    g_free(data);
    return bytes;
}

// Each with its structure whole (chunks and lengths as they were), so its
// header reads, and a run of its pixel data overwritten.
inline std::vector<DamagedPicture> damagedPictures()
{
    const auto overwritten = [](QByteArray bytes, qsizetype length, char with) {
        bytes.replace(bytes.size() / 2, length, QByteArray(length, with));
        return bytes;
    };
    return {
        {"a PNG", ".png", overwritten(encodedPicture(grainPicture(300, 200), ".png"), 4096, '\0')},
        // Lossless: its decoder refuses damage, where a lossy one mostly
        // decodes it to some other picture. libvips decodes a WebP through a
        // sink inside its loader, which lost the failure of a small one on
        // the machine's count of workers.
        {"a small WebP", ".webp", overwritten(encodedPicture(grainPicture(64, 48), ".webp[lossless]"), 64, 'Z')},
        {"a WebP", ".webp", overwritten(encodedPicture(grainPicture(300, 200), ".webp[lossless]"), 64, 'Z')},
    };
}

} // namespace TestSupport
