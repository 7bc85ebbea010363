#include "Platform/Image/GifDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace Platform {
namespace {

struct ByteSource {
    const QByteArray* bytes;
    qsizetype at = 0;
};

int readBytes(GifFileType* gif, GifByteType* into, int wanted)
{
    auto* source = static_cast<ByteSource*>(gif->UserData);
    const qsizetype count = std::min<qsizetype>(wanted, source->bytes->size() - source->at);
    if (count <= 0)
        return 0;
    std::memcpy(into, source->bytes->constData() + source->at, static_cast<size_t>(count));
    source->at += count;
    return static_cast<int>(count);
}

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

// The NETSCAPE looping extension: an application block named so, then a
// sub-block 1, count low, count high. The count stored is the repeats.
std::optional<int> loopCountIn(const ExtensionBlock* blocks, int count)
{
    for (int i = 0; i + 1 < count; ++i) {
        const ExtensionBlock& name = blocks[i];
        if (name.Function != APPLICATION_EXT_FUNC_CODE || name.ByteCount != 11)
            continue;
        if (std::memcmp(name.Bytes, "NETSCAPE2.0", 11) != 0 && std::memcmp(name.Bytes, "ANIMEXTS1.0", 11) != 0)
            continue;
        const ExtensionBlock& data = blocks[i + 1];
        if (data.Function != CONTINUE_EXT_FUNC_CODE || data.ByteCount < 3 || data.Bytes[0] != 1)
            continue;
        const int repeats = data.Bytes[1] | (data.Bytes[2] << 8);
        return repeats == 0 ? 0 : repeats + 1;
    }
    return std::nullopt;
}

} // namespace

std::optional<DecodedGif> GifDecoder::decode(const QByteArray& bytes)
{
    ByteSource source{&bytes};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, readBytes, &error));
    if (!gif || DGifSlurp(gif.get()) != GIF_OK)
        return std::nullopt;
    const int width = gif->SWidth;
    const int height = gif->SHeight;
    if (width <= 0 || height <= 0)
        return std::nullopt;

    DecodedGif decoded;
    decoded.width = width;
    decoded.height = height;
    decoded.loopCount = loopCountIn(gif->ExtensionBlocks, gif->ExtensionBlockCount);
    for (int i = 0; i < gif->ImageCount && !decoded.loopCount; ++i)
        decoded.loopCount = loopCountIn(gif->SavedImages[i].ExtensionBlocks, gif->SavedImages[i].ExtensionBlockCount);

    // The canvas starts transparent; each frame is drawn over what is there.
    QByteArray canvas(qsizetype(width) * height * 4, '\0');
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GraphicsControlBlock control;
        double delay = 0;
        int transparent = NO_TRANSPARENT_COLOR;
        int disposal = DISPOSAL_UNSPECIFIED;
        if (DGifSavedExtensionToGCB(gif.get(), i, &control) == GIF_OK) {
            delay = control.DelayTime / 100.0;
            transparent = control.TransparentColor;
            disposal = control.DisposalMode;
        }
        const ColorMapObject* colours = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        if (!colours || !image.RasterBits)
            return std::nullopt;

        const QByteArray before = disposal == DISPOSE_PREVIOUS ? canvas : QByteArray();
        const GifImageDesc& box = image.ImageDesc;
        for (int y = 0; y < box.Height; ++y) {
            const int cy = box.Top + y;
            for (int x = 0; x < box.Width; ++x) {
                const int cx = box.Left + x;
                const int index = image.RasterBits[qsizetype(y) * box.Width + x];
                if (index == transparent)
                    continue;
                if (index >= colours->ColorCount)
                    return std::nullopt;
                if (cx < 0 || cy < 0 || cx >= width || cy >= height)
                    continue;
                char* pixel = canvas.data() + (qsizetype(cy) * width + cx) * 4;
                const GifColorType& colour = colours->Colors[index];
                pixel[0] = static_cast<char>(colour.Red);
                pixel[1] = static_cast<char>(colour.Green);
                pixel[2] = static_cast<char>(colour.Blue);
                pixel[3] = static_cast<char>(255);
            }
        }
        decoded.frames.append(canvas);
        decoded.delays.append(delay);

        if (disposal == DISPOSE_BACKGROUND) {
            for (int y = std::max(0, box.Top); y < std::min(height, box.Top + box.Height); ++y) {
                const int left = std::max(0, box.Left);
                const int right = std::min(width, box.Left + box.Width);
                if (right > left)
                    std::memset(canvas.data() + (qsizetype(y) * width + left) * 4, 0, size_t(right - left) * 4);
            }
        } else if (disposal == DISPOSE_PREVIOUS) {
            canvas = before;
        }
    }
    return decoded;
}

} // namespace Platform
