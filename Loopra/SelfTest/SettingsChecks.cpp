/*
 * Checks how stored GIF and MP4 options are read back, and how the MP4 plan keeps a clip under 10
 * MB, without touching a movie file. For the plan, a clip is put together from plain numbers,
 * planned in fit mode, and the resulting bit rates are turned into an expected file size. The
 * cases go from a clip far too big, through a very short and a slowed one, to one that can't fit.
 */
#include "Loopra/SelfTest/SettingsChecks.h"

#include "Loopra/Gif/GIFSettings.h"
#include "Loopra/SelfTest/CheckRecorder.h"
#include "Loopra/SelfTest/Describe.h"
#include "Loopra/Video/Clip.h"
#include "Loopra/Video/MP4Export.h"
#include "Loopra/Video/MP4Settings.h"
#include "Loopra/Video/Selection.h"

#include "ToolKit/SelfTest/ValueText.h"

namespace Loopra::SelfTest {
namespace {

// Decimal megabytes, not 10 × 1,024 × 1,024.
constexpr qint64 kTenMegabytes = 10'000'000;

// Clip facts as plain numbers: an upright picture, its frame time, sound or none.
Clip clipOf(double width, double height, double frameDuration, bool sound, double duration)
{
    Clip clip;
    clip.duration = duration;
    // Both sizes are the same, so no turn enters into the plan.
    clip.naturalSize = QSizeF(width, height);
    clip.orientedSize = QSizeF(width, height);
    clip.frameDuration = frameDuration;
    // Derived from the frame time so that the two can't disagree: 1/60 s gives 60 fps. The frame
    // time must not be 0.
    clip.frameRate = 1.0 / frameDuration;
    clip.hasAudio = sound;
    return clip;
}

// The seconds are counted in the clip's own time, before the speed is applied: 60 seconds at speed
// 0.5 should plan as 120.
MP4Plan fitPlan(const Clip& clip, double seconds, double speed)
{
    MP4Settings settings;
    settings.mode = MP4Settings::Mode::fit;
    settings.fitMegabytes = 10;
    settings.speed = speed;
    const Selection selection{0, seconds, QRectF(0, 0, 1, 1)};
    return MP4Export::plan(clip, selection, settings, clip.hasAudio);
}

// The file a plan is expected to write: its bit rates over its playing time,
// one percent of container on top and 2,000 bytes of header.
qint64 expectedBytes(const MP4Plan& plan)
{
    // For example, 100 seconds at 760,000 b/s in all are 9,500,000 bytes, and about 9,597,000 with
    // the additions.
    return static_cast<qint64>(plan.duration * double(plan.videoBitRate + plan.audioBitRate) / 8 * 1.01) + 2000;
}

} // namespace

void checkSettings(CheckRecorder& checks)
{
    // The optional is tested first, so options that are refused altogether fail the check instead
    // of being compared.
    const std::optional<GIFSettings> empty = GIFSettings::fromJson("{}");
    checks.check(QStringLiteral("GIF settings with missing keys fall back to defaults"),
                 empty && *empty == GIFSettings{});

    // One bad value must not cost the whole set: 99 fps comes back as 30, speed 40 as 3.0 and the
    // unknown quality as good.
    const std::optional<GIFSettings> wild = GIFSettings::fromJson(R"({"fps": 99, "speed": 40, "quality": "nonsense"})");
    checks.check(QStringLiteral("out-of-range GIF settings are pulled back in"),
                 wild && wild->fps == 30 && wild->speed == 3.0 && wild->quality == GIFSettings::Quality::good,
                 ToolKit::ValueText::of(wild));

    const std::optional<MP4Settings> mp4 = MP4Settings::decode("{}");
    checks.check(QStringLiteral("MP4 settings with missing keys fall back to defaults"), mp4 && *mp4 == MP4Settings{});

    MP4Settings saved;
    saved.codec = MP4Settings::Codec::hevc;
    saved.mode = MP4Settings::Mode::fit;
    saved.fitMegabytes = 25;
    const std::optional<MP4Settings> loaded = MP4Settings::decode(saved.encoded());
    checks.check(QStringLiteral("MP4 settings survive saving and loading"), loaded && *loaded == saved);

    // Over 300 seconds, 10 MB leave about 266,000 b/s for picture and sound together, very little
    // for 1440p at 60 fps.
    const MP4Plan big = fitPlan(clipOf(2560, 1440, 1.0 / 60, true, 300), 300, 1.0);
    const qint64 bigBytes = expectedBytes(big);
    checks.check(QStringLiteral("fit under 10 MB: the bit rates add up to less than 10 MB"),
                 big.fits && bigBytes <= kTenMegabytes,
                 QStringLiteral("%1 bytes at %2 b/s").arg(bigBytes).arg(big.videoBitRate));
    checks.check(QStringLiteral("fit under 10 MB: five minutes of 1440p is scaled down to fit"),
                 big.height % 2 == 0 && big.height < 1080, QStringLiteral("%1×%2").arg(big.width).arg(big.height));

    // Filling 10 MB in two seconds would take 40,000,000 b/s. Staying below 2,000,000 bytes means
    // a little under 8,000,000 b/s.
    const MP4Plan brief = fitPlan(clipOf(1280, 720, 1.0 / 30, false, 2), 2, 1.0);
    const qint64 briefBytes = expectedBytes(brief);
    checks.check(QStringLiteral("fit under 10 MB: a two-second clip isn't padded out to 10 MB"),
                 briefBytes < 2'000'000, QStringLiteral("%1 bytes").arg(briefBytes));

    // If the speed were left out, the rate would be worked out for 60 seconds and the file,
    // playing for 120, would come out about twice too big.
    const MP4Plan slow = fitPlan(clipOf(1280, 720, 1.0 / 30, false, 60), 60, 0.5);
    checks.check(QStringLiteral("fit: half speed doubles the playing time the bit rate is worked out from"),
                 std::abs(slow.duration - 120) <= 0.01 && expectedBytes(slow) <= kTenMegabytes);

    // Over 7,200 seconds, 10 MB come to about 11,000 b/s for picture and sound together, so the
    // plan has to say that it doesn't fit.
    const MP4Plan endless = fitPlan(clipOf(1280, 720, 1.0 / 30, true, 7200), 7200, 1.0);
    checks.check(QStringLiteral("fit: two hours under 10 MB is reported as not possible"), !endless.fits);
}

} // namespace Loopra::SelfTest
