#include "Leafrin/Compress/ImageRewriter.h"

#include "Leafrin/Compress/PictureWork.h"
#include "Leafrin/Pictures/VipsBridge.h"
#include "Platform/Pdf/PdfLimits.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <set>

namespace Leafrin {
namespace {

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

std::optional<Size> sizeOf(QPDFObjectHandle dict)
{
    auto width = dict.getKey("/Width");
    auto height = dict.getKey("/Height");
    if (!width.isInteger() || !height.isInteger())
        return std::nullopt;
    const long long w = width.getIntValue();
    const long long h = height.getIntValue();
    if (w < 1 || h < 1 || w > 1000000 || h > 1000000)
        return std::nullopt;
    return Size{static_cast<int>(w), static_cast<int>(h)};
}

// 1 or 3 for colour spaces whose samples JPEG keeps as they are; 0 otherwise.
int components(QPDFObjectHandle space)
{
    if (space.isName()) {
        if (space.getName() == "/DeviceRGB")
            return 3;
        if (space.getName() == "/DeviceGray")
            return 1;
        return 0;
    }
    if (!space.isArray() || space.getArrayNItems() < 2)
        return 0;
    auto family = space.getArrayItem(0);
    if (!family.isName())
        return 0;
    if (family.getName() == "/CalRGB")
        return 3;
    if (family.getName() == "/CalGray")
        return 1;
    if (family.getName() == "/ICCBased") {
        auto profile = space.getArrayItem(1);
        if (!profile.isStream())
            return 0;
        auto n = profile.getDict().getKey("/N");
        if (n.isInteger() && (n.getIntValue() == 1 || n.getIntValue() == 3))
            return static_cast<int>(n.getIntValue());
    }
    return 0;
}

bool usesFilterWeLeaveAlone(QPDFObjectHandle dict)
{
    static const std::set<std::string> untouched = {"/JBIG2Decode", "/CCITTFaxDecode", "/JPXDecode"};
    auto filter = dict.getKey("/Filter");
    if (filter.isName())
        return untouched.count(filter.getName()) > 0;
    if (filter.isArray()) {
        for (int i = 0; i < filter.getArrayNItems(); ++i) {
            auto item = filter.getArrayItem(i);
            if (item.isName() && untouched.count(item.getName()) > 0)
                return true;
        }
    }
    return false;
}

bool isEightBit(QPDFObjectHandle dict)
{
    auto bits = dict.getKey("/BitsPerComponent");
    return bits.isInteger() && bits.getIntValue() == 8;
}

// The decoded samples of an 8-bit image, or none when they cannot be had
// within the size bound.
std::optional<QByteArray> decodedSamples(QPDFObjectHandle image, Size size, int bands)
{
    const long long needed = static_cast<long long>(size.width) * size.height * bands;
    if (needed > Platform::PdfLimits::maxImageBytes)
        return std::nullopt;
    try {
        auto data = image.getStreamData(qpdf_dl_all);
        if (!data || static_cast<long long>(data->getSize()) < needed)
            return std::nullopt;
        return QByteArray(reinterpret_cast<const char*>(data->getBuffer()), static_cast<qsizetype>(needed));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

qint64 rawLength(QPDFObjectHandle image)
{
    try {
        auto data = image.getRawStreamData();
        return data ? static_cast<qint64>(data->getSize()) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

bool plainJpeg(QPDFObjectHandle dict)
{
    auto filter = dict.getKey("/Filter");
    if (filter.isArray() && filter.getArrayNItems() == 1)
        filter = filter.getArrayItem(0);
    return filter.isName() && filter.getName() == "/DCTDecode" && !dict.hasKey("/DecodeParms");
}

PictureWork::Stored storedAs(QPDFObjectHandle dict)
{
    if (plainJpeg(dict))
        return PictureWork::Stored::jpeg;
    auto filter = dict.getKey("/Filter");
    if (filter.isNull() && !dict.hasKey("/DecodeParms"))
        return PictureWork::Stored::plain;
    if (filter.isArray() && filter.getArrayNItems() == 1)
        filter = filter.getArrayItem(0);
    if (filter.isName() && filter.getName() == "/FlateDecode" && !dict.hasKey("/DecodeParms"))
        return PictureWork::Stored::flate;
    return PictureWork::Stored::other;
}

// What a picture is when the filter may rewrite it: its size and bands.
struct Takeable {
    Size size;
    int bands = 0;
};

std::optional<Takeable> takeable(QPDFObjectHandle dict, const ImageFilter& filter)
{
    if (dict.getKey("/ImageMask").isBool() && dict.getKey("/ImageMask").getBoolValue())
        return std::nullopt;
    if (!isEightBit(dict) || usesFilterWeLeaveAlone(dict) || dict.hasKey("/Decode"))
        return std::nullopt;
    // Colour-key masks name exact sample values, which JPEG would not keep.
    if (dict.getKey("/Mask").isArray())
        return std::nullopt;
    const int bands = components(dict.getKey("/ColorSpace"));
    const auto size = sizeOf(dict);
    if (bands == 0 || !size)
        return std::nullopt;
    // Icons and rules: JPEG would blur them for a few bytes.
    if (std::max(size->width, size->height) < filter.sizeMin)
        return std::nullopt;
    return Takeable{*size, bands};
}

// The work that makes one picture for the filters, reading the document
// only under its lock.
PictureWork workFor(QPDFObjectHandle image, const Takeable& facts, const QList<ImageFilter>& filters,
                    std::mutex& documentLock)
{
    PictureWork work;
    work.stored = storedAs(image.getDict());
    work.width = facts.size.width;
    work.height = facts.size.height;
    work.bands = facts.bands;
    work.filters = filters;
    work.read = [image, &documentLock](bool stored) mutable -> std::optional<QByteArray> {
        const std::lock_guard lock(documentLock);
        try {
            const auto data = stored ? image.getRawStreamData() : image.getStreamData(qpdf_dl_all);
            if (!data)
                return std::nullopt;
            return QByteArray(reinterpret_cast<const char*>(data->getBuffer()), static_cast<qsizetype>(data->getSize()));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    return work;
}

std::optional<vips::VImage> scaledMask(const vips::VImage& image, Size target, bool interpolate)
{
    if (interpolate)
        return VipsBridge::resized(image, target.width, target.height);
    try {
        return image.resize(static_cast<double>(target.width) / image.width(),
                            vips::VImage::option()
                                ->set("vscale", static_cast<double>(target.height) / image.height())
                                ->set("kernel", VIPS_KERNEL_NEAREST));
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

// Puts the pictures made for the filter into the document, one by one in
// page order, scaling soft masks along.
class Rewriter {
public:
    Rewriter(const ImageFilter& filter, const PictureCache& made) : m_filter(filter), m_made(made) {}

    bool rewrite(QPDFObjectHandle image)
    {
        auto dict = image.getDict();
        const auto facts = takeable(dict, m_filter);
        if (!facts)
            return false;
        const Size size = facts->size;
        const auto [targetWidth, targetHeight] = m_filter.targetSize(size.width, size.height);
        const Size target{targetWidth, targetHeight};

        // A soft mask of the picture's own size is scaled with it; one of
        // another size stays valid as it is.
        std::optional<QPDFObjectHandle> mask;
        std::optional<SpillFile::Piece> maskPiece;
        auto softMask = dict.getKey("/SMask");
        if (softMask.isStream() && !(target == size)) {
            const auto maskSize = sizeOf(softMask.getDict());
            if (maskSize && *maskSize == size) {
                const auto done = m_scaledMasks.find(softMask.getObjGen());
                if (done != m_scaledMasks.end()) {
                    if (!(done->second == target))
                        return false;
                } else {
                    if (!isEightBit(softMask.getDict()) || usesFilterWeLeaveAlone(softMask.getDict())
                        || softMask.getDict().hasKey("/Decode"))
                        return false;
                    const auto samples = decodedSamples(softMask, size, 1);
                    if (!samples)
                        return false;
                    const auto maskImage = VipsBridge::fromSamples(
                        reinterpret_cast<const unsigned char*>(samples->constData()), size.width, size.height, 1);
                    if (!maskImage)
                        return false;
                    const auto small = scaledMask(*maskImage, target, m_filter.interpolate);
                    if (!small)
                        return false;
                    const auto maskSamples = VipsBridge::samples(*small);
                    if (!maskSamples)
                        return false;
                    // Set aside as the pictures are, read back when written.
                    maskPiece = m_made.spill()->add(*maskSamples);
                    if (!maskPiece)
                        return false;
                    mask = softMask;
                }
            }
        }

        const auto* jpeg = m_made.find(image.getObjGen(), m_filter);
        if (!jpeg || !*jpeg)
            return false;
        // The stored length as read when the picture was made: reading the
        // stream again only for its length took 0.8 % of the processor time
        // of the ebook shrink of bench/peers_bench's 19 photos (perf record:
        // qpdf's stream reads 3.6 % of it before, 2.8 % after; same output).
        const auto known = m_made.stored(image.getObjGen());
        if ((*jpeg)->size >= (known ? *known : rawLength(image)))
            return false;

        SpillFile::replaceStreamData(m_made.spill(), **jpeg, image, QPDFObjectHandle::newName("/DCTDecode"));
        dict.replaceKey("/Width", QPDFObjectHandle::newInteger(target.width));
        dict.replaceKey("/Height", QPDFObjectHandle::newInteger(target.height));
        if (mask && maskPiece) {
            // Left unfiltered, it is packed with Flate when written.
            SpillFile::replaceStreamData(m_made.spill(), *maskPiece, *mask, QPDFObjectHandle::newNull());
            mask->getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(target.width));
            mask->getDict().replaceKey("/Height", QPDFObjectHandle::newInteger(target.height));
            m_scaledMasks.emplace(mask->getObjGen(), target);
        }
        return true;
    }

private:
    ImageFilter m_filter;
    const PictureCache& m_made;
    std::map<QPDFObjGen, Size> m_scaledMasks;
};

constexpr int maxPicturesInFlight = 2;

// The stream's length as stored, as its dictionary gives it; 0 when it does not.
qint64 storedLength(QPDFObjectHandle dict)
{
    auto length = dict.getKey("/Length");
    return length.isInteger() ? std::max<qint64>(0, length.getIntValue()) : 0;
}

// The order in which `n` pictures are made for a fit: `count` of them spread
// evenly over the list first, the sample each filter's estimate stands on,
// then the others, each part in list order.
std::vector<size_t> sampleFirst(size_t n, int count)
{
    const size_t taken = std::min(n, static_cast<size_t>(std::max(0, count)));
    std::vector<bool> picked(n, false);
    for (size_t j = 0; j < taken; ++j)
        picked[j * n / taken] = true;
    std::vector<size_t> order;
    for (size_t i = 0; i < n; ++i) {
        if (picked[i])
            order.push_back(i);
    }
    for (size_t i = 0; i < n; ++i) {
        if (!picked[i])
            order.push_back(i);
    }
    return order;
}

// A picture still to be made, and for which of the filters.
struct Wanted {
    QPDFObjectHandle image;
    std::vector<size_t> filters;  // indexes into the filters, in their order
};

// One picture's work and the picture it is for.
struct Job {
    PictureWork work;
    QPDFObjGen id;
};

// Makes the picture and sets what it made aside at once, so that no more
// pictures are held in memory than are made side by side.
void runJob(Job& job, PictureCache& cache)
{
    cache.making();
    job.work.run();
    if (job.work.storedBytes >= 0)
        cache.keepStored(job.id, job.work.storedBytes);
    for (qsizetype f = 0; f < job.work.filters.size(); ++f) {
        if (!job.work.unwanted[static_cast<size_t>(f)])
            cache.keep(job.id, job.work.filters[f], job.work.jpegs[static_cast<size_t>(f)]);
    }
    job.work.jpegs.clear();
    cache.setAside();
}

// Runs the jobs side by side, each picture set aside as soon as it is made.
void runJobs(std::vector<Job>& jobs, PictureCache& cache)
{
    // Each picture in flight holds its decoded samples and encoder buffers:
    // a couple at a time keep two cores busy without holding many of them.
    // The pool's threads make the pictures; this one waits. Held to two
    // cores of a loaded machine (bench/peers_bench's documents, warm job,
    // medians of 6 runs, 3 for the long one), two lanes against one:
    // "Shrink it" on 20 camera photos 1.10 s against 1.61 s, "Under 2 MB"
    // 1.00 s against 1.53 s, 200 pages of text and photos 7.0 s against
    // 12.6 s, with the same processor time (1.94, 1.63, 12.5 s against 1.89,
    // 1.64, 13.1 s) and the same output. Neither lane waits by spinning nor
    // makes a picture the other makes: callgrind counts the same
    // instructions for one lane and for two.
    const int inFlight = std::clamp(QThread::idealThreadCount(), 1, maxPicturesInFlight);
    if (inFlight == 1 || jobs.size() < 2) {
        for (auto& job : jobs)
            runJob(job, cache);
    } else {
        QThreadPool pool;
        pool.setMaxThreadCount(inFlight);
        QtConcurrent::blockingMap(&pool, jobs, [&cache](Job& job) { runJob(job, cache); });
    }
}

// How a limit steers the pictures made for a fit.
struct Steer {
    qint64 limit = 0;
    // Ahead of the passes, for several filters: a sample's estimates decide
    // which pictures are worth making now. In one filter's own pass: its
    // pictures are made until those made surely hold more than the limit.
    bool ahead = false;
    // In a pass: the tallies of the filters harsher than its own.
    std::vector<const SizeTally*> harsher;
};

// Trims a phase's work for a filter likely over the limit: a harsher
// filter's pictures, made for every picture anyway, count toward what its
// document surely holds (what they lend, SizeTally), so its
// own pictures are needed only for as many pictures as the sample says
// close the rest of the gap to the limit, and one more to spare. The phase
// leaves it out of its first pictures, so that their harsher pictures count
// before its own are made. An estimate only orders the work here: should it
// fall short, the filter's pass makes what it still lacks.
void keepOnlyWhatAProofNeeds(std::vector<Wanted>& phase, const std::vector<SizeTally*>& tallies, qint64 limit,
                                const std::function<bool(size_t)>& wanted, const std::function<qint64(size_t)>& floorOf)
{
    for (size_t f = 0; f < tallies.size(); ++f) {
        const SizeTally& own = *tallies[f];
        if (!own.likelyOver(limit) || !wanted(f) || own.made() == 0)
            continue;
        // The harsher filter still made whose pictures lend the most.
        std::optional<size_t> harsher;
        double harsherMean = 0;
        for (size_t g = f + 1; g < tallies.size(); ++g) {
            const SizeTally& other = *tallies[g];
            if (other.made() == 0 || !wanted(g))
                continue;
            const double mean = static_cast<double>(other.lent()) / other.made();
            if (!harsher || mean > harsherMean) {
                harsher = g;
                harsherMean = mean;
            }
        }
        const double ownMean = static_cast<double>(own.floor()) / own.made();
        if (!harsher || ownMean <= harsherMean)
            continue;
        std::vector<Wanted*> both;
        for (Wanted& entry : phase) {
            const auto has = [&](size_t which) {
                return std::find(entry.filters.begin(), entry.filters.end(), which) != entry.filters.end();
            };
            if (has(f) && has(*harsher))
                both.push_back(&entry);
        }
        const double gap = static_cast<double>(limit - floorOf(f)) - static_cast<double>(both.size()) * harsherMean;
        const size_t needed = gap < 0 ? 0 : static_cast<size_t>(gap / (ownMean - harsherMean)) + 1;
        const size_t kept = std::min(both.size(), needed + 1);
        for (size_t k = 0; k + kept < both.size(); ++k)
            std::erase(both[k]->filters, f);
    }
    std::erase_if(phase, [](const Wanted& entry) { return entry.filters.empty(); });
}

// Makes, side by side on a pool of its own, every picture the filters may
// rewrite that the cache lacks, each picture decoded once for all of them.
//
// Made ahead for a fit, the filters are taken in the order a fit tries them,
// and a sample of the pictures is made first for every filter: from then on
// a filter is given up once an earlier filter is likely under the limit (the
// fit will most likely not need it), or once a later one, which makes
// smaller pictures of lower quality, is likely over it (that one's pictures
// will most likely show both over). What is given up here is only put off:
// the filter's own pass makes what it still lacks. A filter likely over the
// limit with no later one likely over goes on until its pictures surely
// leave more than the limit in its document: that settles it, and every
// earlier filter, on the decodes the later filters make anyway.
//
// The sample is made for the later filters before the first: when they are
// over the limit, so is the first, whose pictures are the largest and
// dearest to make. On bench/peers_bench's 20 pages of 12 MP camera photos,
// "Under 2 MB" then made no print picture at all (4 before, each from a
// whole decode): the warm job on one core took 1.36 to 1.44 s of processor
// time against 2.19 to 2.21 s before (3 paired runs; the same output).
//
// In a filter's own pass for a fit, its pictures stop once the bytes they
// surely leave in the document pass the limit: that document cannot come
// under it. The largest stored pictures are made first, so a document far
// over the limit is found so after few of them.
void makePictures(std::vector<QPDFObjectHandle>& images, const QList<ImageFilter>& filters, PictureCache& cache,
                  std::optional<Steer> steer)
{
    std::vector<SizeTally*> tallies;
    for (const auto& filter : filters)
        tallies.push_back(&cache.tally(filter));
    if (steer && steer->ahead) {
        for (qsizetype f = 0; f < filters.size(); ++f) {
            qint64 stored = 0;
            int count = 0;
            for (auto& image : images) {
                try {
                    auto dict = image.getDict();
                    if (takeable(dict, filters[f])) {
                        stored += storedLength(dict);
                        ++count;
                    }
                } catch (const std::exception&) {
                }
            }
            tallies[static_cast<size_t>(f)]->expect(stored, count);
        }
    }
    // What the filter's document surely holds: its own pictures made, and
    // for the others what a harsher filter's pictures of them hold.
    const auto floorOf = [&tallies, steer](size_t f) {
        std::vector<const SizeTally*> harsher(tallies.begin() + static_cast<std::ptrdiff_t>(f) + 1, tallies.end());
        if (steer)
            harsher.insert(harsher.end(), steer->harsher.begin(), steer->harsher.end());
        return tallies[f]->floorWith(harsher);
    };
    const auto filterWanted = [&tallies, steer, floorOf](size_t f) {
        const qint64 limit = steer->limit;
        if (floorOf(f) > limit)
            return false;
        if (!steer->ahead)
            return true;
        for (size_t g = 0; g < tallies.size(); ++g) {
            if (g < f && tallies[g]->likelyUnder(limit))
                return false;
            if (g > f && tallies[g]->likelyOver(limit))
                return false;
        }
        return true;
    };
    std::mutex documentLock;
    const auto workOf = [&](const Wanted& wanted) -> std::optional<PictureWork> {
        try {
            auto image = wanted.image;
            auto dict = image.getDict();
            QList<ImageFilter> chosen;
            for (const size_t f : wanted.filters)
                chosen.append(filters[static_cast<qsizetype>(f)]);
            PictureWork work = workFor(image, *takeable(dict, chosen.first()), chosen, documentLock);
            if (steer) {
                const std::vector<size_t> wantedIndex = wanted.filters;
                work.wanted = [filterWanted, wantedIndex](qsizetype f) {
                    return filterWanted(wantedIndex[static_cast<size_t>(f)]);
                };
                // What the written document surely holds of this picture: a
                // JPEG stream is written as it is stored, whichever of the two
                // is kept; another one only when the new JPEG surely replaces
                // it (smaller, and no soft mask that could stop it). Only a
                // JPEG stream lends a gentler filter anything: where that
                // one's JPEG is no smaller than another stream, it keeps the
                // stream, which the writer packs anew to a size not known here.
                const bool storedAsJpeg = work.stored == PictureWork::Stored::jpeg;
                const bool masked = dict.getKey("/SMask").isStream();
                const qint64 length = storedLength(dict);
                const QPDFObjGen id = image.getObjGen();
                const int width = work.width;
                const int height = work.height;
                const int bands = work.bands;
                work.made = [&tallies, &filters, wantedIndex, storedAsJpeg, masked, length, id, width, height,
                             bands](qsizetype f, qint64 jpegBytes, qint64 storedBytes) {
                    const size_t which = wantedIndex[static_cast<size_t>(f)];
                    qint64 sure = 0;
                    qint64 lent = 0;
                    if (storedBytes >= 0 && storedAsJpeg) {
                        sure = std::min(jpegBytes, storedBytes);
                        const auto [jpegWidth, jpegHeight] = filters[static_cast<qsizetype>(which)].targetSize(width, height);
                        lent = std::min(SizeTally::gentlerFloor(jpegBytes, jpegWidth, jpegHeight, bands), storedBytes);
                    } else if (storedBytes >= 0 && jpegBytes < storedBytes && !masked) {
                        sure = jpegBytes;
                    }
                    tallies[which]->count(id, sure, length, lent);
                };
            }
            return work;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };

    std::vector<Wanted> pending;
    for (auto& image : images) {
        try {
            auto dict = image.getDict();
            Wanted wanted{image, {}};
            for (qsizetype f = 0; f < filters.size(); ++f) {
                if (takeable(dict, filters[f]) && !cache.find(image.getObjGen(), filters[f]))
                    wanted.filters.push_back(static_cast<size_t>(f));
            }
            if (!wanted.filters.empty())
                pending.push_back(std::move(wanted));
        } catch (const std::exception&) {
        }
    }
    // Ahead: in turn, the sample for every filter but the first, the sample
    // for the first, then the rest. In a pass, the largest first. Without a
    // limit, all in one.
    std::vector<std::vector<Wanted>> phases(3);
    if (steer && steer->ahead) {
        const auto order = sampleFirst(pending.size(), SizeTally::sample);
        const size_t sampled = std::min(pending.size(), static_cast<size_t>(std::max(0, SizeTally::sample)));
        for (size_t k = 0; k < order.size(); ++k) {
            Wanted& wanted = pending[order[k]];
            if (k >= sampled) {
                phases[2].push_back(std::move(wanted));
            } else if (wanted.filters.size() > 1 && wanted.filters.front() == 0) {
                phases[1].push_back({wanted.image, {0}});
                wanted.filters.erase(wanted.filters.begin());
                phases[0].push_back(std::move(wanted));
            } else {
                phases[0].push_back(std::move(wanted));
            }
        }
    } else {
        if (steer) {
            std::vector<std::pair<qint64, size_t>> bySize;
            for (size_t i = 0; i < pending.size(); ++i) {
                qint64 length = 0;
                try {
                    length = storedLength(pending[i].image.getDict());
                } catch (const std::exception&) {
                }
                bySize.emplace_back(-length, i);
            }
            std::sort(bySize.begin(), bySize.end());
            for (const auto& [negativeLength, i] : bySize)
                phases[2].push_back(std::move(pending[i]));
        } else {
            phases[2] = std::move(pending);
        }
    }
    for (size_t at = 0; at < phases.size(); ++at) {
        auto& phase = phases[at];
        if (at == 2 && steer && steer->ahead)
            keepOnlyWhatAProofNeeds(phase, tallies, steer->limit, filterWanted, floorOf);
        std::vector<Job> jobs;
        for (const Wanted& wanted : phase) {
            if (auto work = workOf(wanted))
                jobs.push_back({std::move(*work), wanted.image.getObjGen()});
        }
        runJobs(jobs, cache);
    }
}

// Every picture drawn on the pages, each once though it may be drawn on many.
std::vector<QPDFObjectHandle> picturesOf(Platform::PdfDocument& document)
{
    std::vector<QPDFObjectHandle> images;
    std::set<QPDFObjGen> seen;
    for (auto& page : document.pages()) {
        try {
            page.forEachImage(true, [&](QPDFObjectHandle& image, QPDFObjectHandle&, const std::string&) {
                if (image.isIndirect() && image.isStream() && seen.insert(image.getObjGen()).second)
                    images.push_back(image);
            });
        } catch (const std::exception&) {
            // A damaged resource tree on one page leaves that page's pictures alone.
        }
    }
    return images;
}

} // namespace

int ImageRewriter::rewrite(Platform::PdfDocument& document, const ImageFilter& filter)
{
    PictureCache made;
    return rewrite(document, filter, made);
}

int ImageRewriter::rewrite(Platform::PdfDocument& document, const ImageFilter& filter, PictureCache& made)
{
    return rewriteUnder(document, filter, made, std::nullopt, {}).value_or(0);
}

std::optional<int> ImageRewriter::rewriteUnder(Platform::PdfDocument& document, const ImageFilter& filter,
                                               PictureCache& made, std::optional<qint64> limit,
                                               const QList<ImageFilter>& harsher)
{
    if (!document.isOpen() || !VipsBridge::ready())
        return 0;
    auto images = picturesOf(document);
    std::optional<Steer> steer;
    if (limit) {
        steer = Steer{*limit, false, {}};
        for (const ImageFilter& other : harsher) {
            if (const SizeTally* tally = made.tallyOf(other))
                steer->harsher.push_back(tally);
        }
    }
    makePictures(images, {filter}, made, steer);
    if (steer && made.tally(filter).floorWith(steer->harsher) > *limit)
        return std::nullopt;
    Rewriter rewriter(filter, made);
    int replaced = 0;
    for (auto& image : images) {
        try {
            if (rewriter.rewrite(image))
                ++replaced;
        } catch (const std::exception&) {
        }
    }
    return replaced;
}

void ImageRewriter::prepare(Platform::PdfDocument& document, const QList<ImageFilter>& filters, PictureCache& made,
                            qint64 limit)
{
    if (!document.isOpen() || !VipsBridge::ready())
        return;
    auto images = picturesOf(document);
    makePictures(images, filters, made, Steer{limit, true, {}});
}

} // namespace Leafrin
