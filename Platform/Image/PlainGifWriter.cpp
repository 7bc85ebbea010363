#include "Platform/Image/PlainGifWriter.h"

#include <gif_lib.h>

#include <cmath>
#include <vector>

namespace Platform {
namespace {

int appendBytes(GifFileType* gif, const GifByteType* bytes, int count)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), count);
    return count;
}

struct MapOwner {
    ColorMapObject* map;
    ~MapOwner() { GifFreeMapObject(map); }
};

bool putLooping(GifFileType* gif)
{
    static const GifByteType name[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType endless[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK
        && EGifPutExtensionBlock(gif, sizeof name, name) == GIF_OK
        && EGifPutExtensionBlock(gif, sizeof endless, endless) == GIF_OK
        && EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool putFrame(GifFileType* gif, const QByteArray& frame, int width, int height, int delay)
{
    const size_t pixels = size_t(width) * size_t(height);
    std::vector<GifByteType> red(pixels), green(pixels), blue(pixels), indices(pixels);
    const auto* bytes = reinterpret_cast<const GifByteType*>(frame.constData());
    for (size_t i = 0; i < pixels; ++i) {
        red[i] = bytes[4 * i];
        green[i] = bytes[4 * i + 1];
        blue[i] = bytes[4 * i + 2];
    }
    MapOwner colours{GifMakeMapObject(256, nullptr)};
    if (!colours.map)
        return false;
    int count = 256;
    if (GifQuantizeBuffer(unsigned(width), unsigned(height), &count, red.data(), green.data(), blue.data(),
                          indices.data(), colours.map->Colors) != GIF_OK)
        return false;

    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.UserInputFlag = false;
    control.DelayTime = delay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) != GIF_OK)
        return false;
    if (EGifPutImageDesc(gif, 0, 0, width, height, false, colours.map) != GIF_OK)
        return false;
    for (int y = 0; y < height; ++y) {
        if (EGifPutLine(gif, indices.data() + size_t(y) * size_t(width), width) != GIF_OK)
            return false;
    }
    return true;
}

} // namespace

std::optional<QByteArray> PlainGifWriter::write(const QList<QByteArray>& frames, int width, int height, double delay)
{
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535)
        return std::nullopt;
    for (const QByteArray& frame : frames) {
        if (frame.size() != qsizetype(width) * height * 4)
            return std::nullopt;
    }
    QByteArray out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendBytes, &error);
    if (!gif)
        return std::nullopt;
    EGifSetGifVersion(gif, true);
    const int hundredths = static_cast<int>(std::lround(delay * 100));
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, nullptr) == GIF_OK && putLooping(gif);
    for (qsizetype i = 0; ok && i < frames.size(); ++i)
        ok = putFrame(gif, frames[i], width, height, hundredths);
    // Closing writes the trailer.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    if (!ok)
        return std::nullopt;
    return out;
}

} // namespace Platform
