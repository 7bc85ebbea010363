#include "Photrel/Engine/SizeSearch.h"

#include "Photrel/Engine/Render.h"
#include "Photrel/Engine/StopFlag.h"
#include "Platform/Image/ImagePixels.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <thread>
#include <tuple>
#include <utility>

namespace Photrel {
namespace {

using vips::VImage;

struct Best {
    std::optional<QByteArray> bytes;
    VImage picture;

    // A tie keeps the earlier encoding.
    void offer(const QByteArray& candidate, const VImage& from)
    {
        if (!bytes || candidate.size() < bytes->size()) {
            bytes = candidate;
            picture = from;
        }
    }
};

using Encoding = std::optional<Outcome<QByteArray>>;

// The 0.4 and 0.6 probes of one pass, made on their own thread while the
// caller makes the 0.9 one. The 0.6 probe is made only when 0.4 does not
// fit and the 0.9 probe has not already ended the pass.
class LowerProbes {
public:
    template <typename Encode, typename Fits>
    LowerProbes(Encode encode, Fits fits)
        : m_thread([this, encode, fits] {
              try {
                  m_low = encode(0.4);
                  if (*m_low && !fits(**m_low) && !m_unwanted.load())
                      m_middle = encode(0.6);
              } catch (...) {
                  m_failure = std::current_exception();
              }
          })
    {
    }
    LowerProbes(const LowerProbes&) = delete;
    LowerProbes& operator=(const LowerProbes&) = delete;
    ~LowerProbes()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    // The pass ended on the 0.9 probe: the 0.6 one is not needed.
    void drop() { m_unwanted.store(true); }

    // Waits for the probes; gives the 0.4 one and, when made, the 0.6 one.
    std::pair<Encoding, Encoding> take()
    {
        m_thread.join();
        if (m_failure)
            std::rethrow_exception(m_failure);
        return {std::move(m_low), std::move(m_middle)};
    }

private:
    Encoding m_low;
    Encoding m_middle;
    std::atomic<bool> m_unwanted{false};
    std::exception_ptr m_failure;
    std::thread m_thread;  // last: starts once the fields above exist
};

} // namespace

Outcome<FittedEncoding> SizeSearch::run(const VImage& picture, qint64 limit, bool lossless, const Encoder& encoder,
                                        const Scaler& scaler, const StopFlag* stop, Probing probing)
{
    const auto fits = [limit](const QByteArray& bytes) { return qint64(bytes.size()) <= limit; };
    const auto encodeAt = [&](const VImage& current, double quality) -> Outcome<QByteArray> {
        if (stop && stop->stopped())
            return ConvertError::stopped();
        return encoder(current, quality);
    };

    VImage current = picture;
    Best best;
    for (int pass = 1;; ++pass) {
        qint64 measure = 0;
        if (lossless) {
            auto once = encodeAt(current, 1.0);
            if (!once)
                return once.error();
            if (fits(*once))
                return FittedEncoding{*once, current, true};
            best.offer(*once, current);
            measure = once->size();
        } else {
            const double pixels = double(current.width()) * current.height();
            std::optional<LowerProbes> ahead;
            if (probing == Probing::ahead && double(limit) * 8.0 < pixels * aheadBitsPerPixel)
                ahead.emplace([&](double quality) { return encodeAt(current, quality); }, fits);
            Encoding aheadLow;
            Encoding aheadMiddle;

            auto high = encodeAt(current, 0.9);
            if (ahead) {
                if (!high || fits(*high))
                    ahead->drop();
                std::tie(aheadLow, aheadMiddle) = ahead->take();
            }
            if (!high)
                return high.error();
            if (fits(*high))
                return FittedEncoding{*high, current, true};
            best.offer(*high, current);

            auto low = aheadLow ? std::move(*aheadLow) : encodeAt(current, 0.4);
            if (!low)
                return low.error();
            if (fits(*low)) {
                QByteArray lastFit = *low;
                double lo = 0.4;
                double hi = 0.9;
                for (int step = 0; step < 6; ++step) {
                    const double mid = (lo + hi) * 0.5;
                    auto probe = encodeAt(current, mid);
                    if (!probe)
                        return probe.error();
                    if (fits(*probe)) {
                        lastFit = *probe;
                        lo = mid;
                    } else {
                        hi = mid;
                    }
                }
                return FittedEncoding{lastFit, current, true};
            }
            best.offer(*low, current);

            // Not tested against the limit: it measures how far off this size is.
            auto middle = aheadMiddle ? std::move(*aheadMiddle) : encodeAt(current, 0.6);
            if (!middle)
                return middle.error();
            best.offer(*middle, current);
            measure = middle->size();
        }

        const double factor = std::min(0.95 * std::sqrt(double(limit) / double(std::max<qint64>(measure, 1))), 0.9);
        const int width = int(std::lround(factor * current.width()));
        const int height = int(std::lround(factor * current.height()));
        if (std::min(width, height) < smallestSide || pass >= maxPasses)
            break;
        if (stop && stop->stopped())
            return ConvertError::stopped();
        auto smaller = scaler(current, width, height);
        if (!smaller)
            return ConvertError::unreadable();
        current = *smaller;
    }
    return FittedEncoding{*best.bytes, best.picture, fits(*best.bytes)};
}

Outcome<FittedEncoding> encodeWithin(const VImage& picture, qint64 limit, const ConvertSettings& settings,
                                     const StopFlag* stop)
{
    const SizeSearch::Encoder encoder = [&settings](const VImage& current, double quality) {
        ConvertSettings probe = settings;
        probe.quality = quality;
        return encode(current, probe);
    };
    const SizeSearch::Scaler scaler = [](const VImage& current, int width, int height) {
        return Platform::ImagePixels::resized(current, width, height);
    };
    // The encoder copies the settings and libvips encodes from any thread,
    // so a large picture's probes may run side by side.
    return SizeSearch::run(picture, limit, settings.format == OutputFormat::png, encoder, scaler, stop,
                           SizeSearch::Probing::ahead);
}

} // namespace Photrel
