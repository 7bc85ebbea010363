#pragma once

#include "Platform/Image/BmpFile.h"
#include "Platform/Image/Vips.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace Platform {

// A picture file that is open for reading, as a libvips source: the one way
// every reader of a picture among the user's files hands it to libvips.
//
// libvips maps a file it is given by name or by descriptor, and another
// program can cut a file while it is read (an editor saving in place empties
// it first): a mapped page past the new end ends the whole program with
// SIGBUS, and a file emptied before the mapping fails an assertion in
// libvips. This source is never mapped: libvips reads it through our own
// reads of the open file, which see the file as long as it was when opened.
// JPEG, PNG, TIFF, GIF and WebP are read as libvips asks, and a read the
// file no longer holds fails. The other formats' readers cannot all take a
// read that fails (libheif fails an assertion and ends the program): their
// pixels are read from a copy of the whole file in memory, taken when the
// source is opened, and where only a header or a preview is read, zeros
// stand in for what the file no longer holds. A BMP, which no loader of
// libvips reads here (see BmpFile), has its header read as it is asked for,
// and its pixels either from a copy of the whole file in memory, taken when
// it is decoded whole, or read as its rows are asked for (BmpOnDemand). An
// SVG is drawn only from a file named as one.
//
// A picture whose file was cut, or written to, while it was read is not the
// picture: a reader asks intact() once it has the header or the pixels, and
// takes the picture for unreadable when it is not.
//
// A file too short to hold any picture's header is no picture, and is never
// handed to libvips.
struct DescriptorSource {
    // No picture of a format these readers take states its size in fewer
    // bytes: a GIF's signature and screen descriptor take 13, every other
    // format more (a JPEG's frame header ends past 15, a PNG's header at 33).
    static constexpr qint64 shortestPicture = 13;

    // Pixels are read ahead this much at a time: the JPEG and PNG loaders
    // ask for 4 KB at a time, and a 30 MB PNG took eight thousand reads,
    // three times as long as reading it in large blocks. A header is read
    // as it is asked for.
    static constexpr qint64 readAhead = 256 * 1024;

    // The largest file read whole into memory: as much as libvips itself
    // reads from a pipe.
    static constexpr qint64 largestInMemory = 1024 * 1024 * 1024;

    enum class Use {
        header, // the header and metadata only
        // The pixels too. libvips lets a JPEG or PNG whose end is missing
        // through, half grey (also when asked to fail on a cut-off file), so
        // these are first walked to the end their format marks, within the
        // length the file has when opened; one that falls short is none.
        pixels,
        // The pixels for a small picture to show (a thumbnail, a tile's
        // preview), read only as libvips reads them: a JPEG or PNG whose end
        // was missing when it was opened shows as far as it goes, as a file
        // manager shows it, and what is read past the end it then had still
        // fails. A preview read while only the file's change time moved (a
        // rename, a new mode) is not intact: it is not worth digesting what
        // it reads to tell.
        //
        // A 4000 x 3000 photo's shelf thumbnail (bench/catch_preview_bench,
        // shelfThumbnail), median ms over runs alternated on an eight-core
        // machine loaded ~30, read as pixels (walked first) -> as a preview,
        // with the build before our own reads (mapped by libvips, and older
        // in its resizing too) beside:
        // PNG 516 -> 399 (mapped 299), cold 499 -> 295 (263); GIF 945 -> 461
        // (323), cold 730 -> 346 (329); HEIC 2269 -> 1872 (1395), cold 3348 ->
        // 1671 (1288); JPEG 49 -> 59 (48), cold 70 -> 51 (33); TIFF in strips,
        // which both read alike, 87 -> 198 (105), cold 146 -> 102 (54).
        preview,
    };

    // A source that reads the open file from its start, with libvips started
    // for the picture's kind; the source holds a descriptor of its own, so
    // the caller may close this one. None for what is not a regular file, a
    // file too short to be a picture, what is neither taken by a loader of
    // libvips nor a BMP whose header is sane, an SVG in a file named
    // otherwise, a file whose pixels are read from a copy in memory that is
    // larger than largestInMemory (but for its header), a file that cannot
    // be read, or when libvips cannot start.
    static std::optional<vips::VSource> open(int descriptor, Use use = Use::header);

    // The same for a path, opened once without waiting on a pipe or a
    // device.
    static std::optional<vips::VSource> open(const QString& path, Use use = Use::header);

    // The picture in a source open() gave (or one over bytes in memory), by
    // the loader that reads it, given the options (taken, as libvips's own
    // calls take them); a BMP by BmpFile, decoded in full into memory from
    // a copy of its file, which must be intact once copied, up to
    // ImageLoad::pixelLimit. Nothing is ever handed to a loader that reads
    // only from memory (ImageMagick's). Throws vips::VError when none reads
    // it.
    static vips::VImage load(const vips::VSource& source, vips::VOption* options = nullptr);

    // The header of the BMP in the source, when it holds one (no loader of
    // libvips reads a BMP); only the header is read.
    static std::optional<BmpFile::Header> bmp(const vips::VSource& source);

    // Exactly `count` bytes of the file (or the bytes in memory) under a
    // source open() gave, from `offset`, from any thread, and wherever
    // libvips's own reads stand: for a picture made of pieces of the file
    // as they are asked for (BmpOnDemand). A read the file no longer holds
    // fails, and the source is then not intact; what is read counts for
    // intact() as libvips's own reads do.
    static bool readAt(const vips::VSource& source, qint64 offset, char* into, qint64 count);

    // Whether every read of the source found the file as it was when it was
    // opened: none came short (the file was cut) or failed, and the file
    // still holds what was read (ReadStamp: a new name or mode alone leaves
    // it intact, but for a preview). Asked once what was wanted is at hand;
    // a source libvips reads from memory always is.
    static bool intact(const vips::VSource& source);

    // Whether open() refuses the file's pixels for its size alone: a picture
    // of a kind whose pixels are read from a copy in memory (HEIC, AVIF,
    // BMP), larger than largestInMemory.
    static bool tooLargeToCopy(int descriptor);
};

} // namespace Platform
