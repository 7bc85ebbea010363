#pragma once

#include "Leafrin/Compress/CompressOutcome.h"
#include "Leafrin/Compress/CompressedFile.h"
#include "Leafrin/Compress/CompressPreset.h"
#include "Leafrin/Compress/ImageFilter.h"
#include "Leafrin/Compress/PictureCache.h"
#include "Platform/Files/ReadStamp.h"
#include "Platform/Pdf/PdfDocument.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Leafrin {

// Makes a PDF smaller by recompressing and downscaling its pictures, keeping
// every page. A result is taken only when it opens again with the same page
// count and is strictly smaller than the input, so compressing never makes
// a document bigger. A locked document is compressed only with its
// password, and the smaller copy keeps its protection.
//
// None when the input cannot be used: unreadable, locked without the right
// password, or without pages. Synchronous; may take seconds.
std::optional<CompressOutcome> compress(const QByteArray& pdf, const std::optional<QString>& password,
                                        CompressPreset preset);

// One input compressed with one preset after another, as the fit jobs do:
// each outcome is the one compress() gives, but the pictures of several
// presets are made ahead, each decoded once for all of them, and a preset
// whose document is sure to stay over a size limit is found so without
// writing it.
class Compressor {
public:
    Compressor(const QByteArray& pdf, const std::optional<QString>& password);
    // The same for the PDF file at `path`, read as each pass needs it rather
    // than held whole in memory. The file is held open, so every pass reads
    // the same file even when another is put in its place meanwhile; it must
    // not be written over in place while this lives.
    static Compressor fromFile(const QString& path, const std::optional<QString>& password);

    // Makes the presets' pictures side by side, the presets in the order a
    // fit tries them: a sample of the pictures for every preset first, then
    // the rest for those that may still be the first under `limit` bytes
    // (SizeTally). The sample's estimates only decide what is made now;
    // what is put off is made when its preset is compressed.
    void prepare(const QList<CompressPreset>& presets, qint64 limit);
    // True when compress(preset) surely gives more than `limit` bytes: the
    // input is larger, and the pictures made so far for the preset leave
    // more than that in its document, a picture not yet made for it
    // counting what the pictures made of it for the presets after it in
    // prepare()'s order lend it: the least its own picture surely holds
    // beside theirs, which are no larger and of lower quality (SizeTally).
    bool surelyOver(CompressPreset preset, qint64 limit) const;
    // The bytes compress(preset) surely gives at least, as surelyOver()
    // counts them: the input's size, or less when the pictures made so far
    // leave less than that sure in its document.
    qint64 surelyHolds(CompressPreset preset) const;

    std::optional<CompressOutcome> compress(CompressPreset preset);
    // The same outcome left in a file: for jobs that write the result out,
    // the new document hidden in `folder`, where the result goes, so that it
    // is put in place by a rename and nothing of it is held in memory,
    // however many pages it has (in memory when `folder` is empty). A file
    // that cannot be written gives an outcome with the system's error. With
    // `giveUpOver`, a document sure to come out larger than that is not
    // written: the outcome is then marked `over`.
    std::optional<CompressedFile> compressToFile(CompressPreset preset, const QString& folder,
                                                 std::optional<qint64> giveUpOver = std::nullopt);
    // The input as it is, in a file of its own hidden in `folder`, for a
    // fit that keeps it; read from the file the compressor holds.
    std::optional<CompressedFile> inputToFile(const QString& folder) const;

    // Whether the input's file still holds the bytes it held when this was
    // made, by the rule every reader of the user's files goes by
    // (Platform::ReadStamp): another program that cut or wrote it meanwhile,
    // even one that set its modification time back, has left the documents
    // made from it damaged; one that only renamed it, changed its mode, gave
    // it another name or an extended attribute has not. Always true for
    // bytes in memory.
    bool inputUnchanged() const;
    // Called each time a preset's pictures are made and its document is
    // about to be written.
    void setWriting(std::function<void()> writing) { m_writing = std::move(writing); }

private:
    Compressor() = default;
    Platform::PdfDocument open() const;
    // The filters of the presets after this one in prepare()'s order.
    QList<ImageFilter> harsherThan(CompressPreset preset) const;
    // The input's bytes; none when its file can no longer be read.
    std::optional<QByteArray> input() const;

    QByteArray m_pdf;
    QString m_path;  // set when the input is read from its file: the one held open
    std::shared_ptr<const int> m_file;
    qint64 m_size = 0;
    // The held file as it was opened, with its bytes' digest, taken before
    // any pass reads it.
    std::optional<Platform::ReadStamp> m_opened;
    std::optional<QString> m_password;
    // Held apart so that a compressor can be handed on: the pool's threads
    // fill it.
    std::unique_ptr<PictureCache> m_pictures = std::make_unique<PictureCache>();
    std::function<void()> m_writing;
    QList<CompressPreset> m_prepared;  // in the order prepare() was given them
};

// The second way to a smaller file: every page copied into a fresh document
// (leaving behind what the old file carried beside its pages: thumbnails,
// outlines, structure, stale objects) and its pictures put through the
// filter. The new PDF's bytes, or none.
std::optional<QByteArray> redraw(const Platform::PdfDocument& document, const ImageFilter& filter);

} // namespace Leafrin
