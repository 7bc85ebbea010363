#pragma once

#include "Platform/Image/Vips.h"

#include <memory>
#include <type_traits>

namespace Platform {

// A picture's pixels as libvips makes them, and whether any of them could
// not be made. Every libvips sink over pixels that may still be read from a
// file or from bytes (a save, a copy into memory, a sum) runs over a watch:
// it is the one thing that says whether the pixels were read, not the
// sink's own answer.
//
// Why: libvips 8.14 (Debian 12's) runs a sink on a pool of worker threads.
// The pool's main thread reads the pool's error flag as soon as a worker
// finds no tile left to hand out, before the workers still making earlier
// tiles have finished (it waits for them only afterwards). A tile that then
// fails (a damaged PNG row, a file cut while it is read) sets the flag too
// late, and the sink answers success over pixels that were never read. The
// more workers, the more tiles are still under way when the last one is
// handed out. And a failure that does reach the pool in time makes the main
// thread stop the pool by setting its stop flag without the pool's lock: a
// worker that has just checked that flag, under the lock, and is about to
// take its next tile then fails libvips's assertion (!pool->stop) in
// vips_worker_allocate, which ends the whole program.
//
// So a failure never reaches libvips's pool. Pixels of a watched picture
// that cannot be made are noted here and stand as black; the watch asks the
// picture for nothing more, so the read ends there; and the sink runs to
// its end as if all were well. The note is asked for once the sink has
// returned, when every worker has finished (a sink returns only after its
// pool has waited for all of them), so no failure can still be on its way.
//
// A picture read whole into memory is made once, through a watch, in
// ImageLoad; what is built on such a copy cannot fail to read. A picture
// streamed from its file is watched where its one sink runs (run() below).
// Loaders must not run sinks of their own below a watch: libvips's loaders
// decode into a buffer of their own, through a sink the watch cannot see,
// when asked for random access, so pixels are always read sequentially; its
// WebP loader always does, so a WebP is decoded once first (WebpProbe), or,
// for a thumbnail, decoded by us alone (WebpScaledFrame).
// libvips's thumbnail operation turns a picture through a copy of its own:
// it turns only pictures that reach it through a watch (ImageLoad), and a
// thumbnail of a source is turned once in memory (ThumbnailRead).
class PixelWatch {
public:
    explicit PixelWatch(const vips::VImage& picture);

    // The picture to build on and sink: the same pixels and fields as the
    // one watched.
    const vips::VImage& picture() const { return m_watched; }

    // Whether every pixel asked of picture() so far could be made; asked
    // once the sinks over it have returned.
    bool intact() const;

    // Throws vips::VError, as libvips's own calls do, unless intact().
    void check() const;

    // Runs `sink` on a watched `picture` and gives its answer; throws
    // vips::VError when some pixel of `picture` could not be made, whatever
    // the sink answered.
    template <typename Sink>
    static auto run(const vips::VImage& picture, Sink&& sink)
    {
        const PixelWatch watch(picture);
        if constexpr (std::is_void_v<std::invoke_result_t<Sink&, const vips::VImage&>>) {
            sink(watch.picture());
            watch.check();
        } else {
            auto answer = sink(watch.picture());
            watch.check();
            return answer;
        }
    }

    struct Record;

private:
    std::shared_ptr<Record> m_record;
    vips::VImage m_watched;
};

} // namespace Platform
