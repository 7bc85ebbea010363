#include "Kadrel/SelfTest/FileChecks.h"

#include "Kadrel/Export/Exporter.h"
#include "Kadrel/SelfTest/CheckLog.h"
#include "Kadrel/SelfTest/Notation.h"
#include "Kadrel/SelfTest/SelfTestFixtures.h"
#include "Platform/Clipboard/MemoryClipboard.h"
#include "Platform/Settings/SettingsDomain.h"
#include "ToolKit/Settings/FileDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace Kadrel {
namespace {

using F = SelfTestFixtures;
using N = Notation;

struct Decoded {
    double dpi = 0;
    Pixels px;
};

std::optional<Decoded> decode(const std::optional<QByteArray>& data)
{
    if (!data)
        return std::nullopt;
    const auto picture = ImageSource::data(*data).decode();
    if (!picture)
        return std::nullopt;
    auto px = Pixels::of(picture->image);
    if (!px)
        return std::nullopt;
    return Decoded{picture->dpi, *px};
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace

void FileChecks::roundTrips(CheckLog& log, const Shot& hiDpi)
{
    const auto r = F::framed(hiDpi, F::rounded());
    if (!r)
        return;
    const auto png = Exporter::data(r->image, ExportFormat::png, 2);
    const auto back = decode(png);
    if (!back) {
        log.check(QStringLiteral("PNG encodes and decodes"), false, [] { return QStringLiteral("encode or decode failed"); });
    } else {
        bool same = png->startsWith("\x89PNG") && back->px.width == 800 && back->px.height == 500;
        for (const QPoint p : {QPoint(0, 0), QPoint(16, 16), QPoint(28, 28), QPoint(200, 125), QPoint(600, 125),
                               QPoint(200, 375), QPoint(600, 375), QPoint(799, 499)})
            same = same && back->px.pixel(p.x(), p.y()) == r->at(p.x(), p.y());
        same = same && back->px.pixel(0, 0)[3] == 0;
        log.check(QStringLiteral("PNG round-trips: same size, same pixels, transparent corners kept"), same, [&] {
            return N::size(QSize(back->px.width, back->px.height)) + QStringLiteral(", corner ") + N::pixel(back->px.pixel(0, 0));
        });
        log.check(QStringLiteral("PNG of a HiDPI screenshot is tagged 144 dpi"), std::abs(back->dpi - 144) < 1,
                  [&] { return N::number(back->dpi); });
    }

    const auto jpeg = Exporter::data(r->image, ExportFormat::jpeg, 2);
    const auto flat = decode(jpeg);
    if (!flat) {
        log.check(QStringLiteral("JPEG encodes and decodes"), false, [] { return QStringLiteral("encode or decode failed"); });
        return;
    }
    const Pixels& px = flat->px;
    log.check(QStringLiteral("JPEG round-trips: same size, colours within compression error"),
              jpeg->startsWith("\xFF\xD8") && px.width == 800 && px.height == 500 &&
                  F::close(px.pixel(200, 125), F::topLeft(), 10) && F::close(px.pixel(600, 125), F::topRight(), 10) &&
                  F::close(px.pixel(200, 375), F::bottomLeft(), 10) && F::close(px.pixel(600, 375), F::bottomRight(), 10),
              [&] { return N::size(QSize(px.width, px.height)) + QStringLiteral(", ") + N::pixel(px.pixel(200, 125)); });
    log.check(QStringLiteral("JPEG fills transparent corners with white, not black"), F::close(px.pixel(0, 0), F::white(), 6),
              [&] { return N::pixel(px.pixel(0, 0)); });
}

void FileChecks::loading(CheckLog& log, const QString& folder)
{
    const QImage picture = F::testPicture(800, 500);
    struct Format {
        const char* type;
        const char* extension;
        int tolerance;
    };
    const Format formats[] = {{"public.png", "png", 1}, {"public.jpeg", "jpg", 10}, {"public.heic", "heic", 14},
                              {"public.tiff", "tiff", 1}};
    for (const Format& format : formats) {
        const QString capitals = QString::fromLatin1(format.extension).toUpper();
        const QString name = QStringLiteral("opens a %1 file at its pixel size and reads 144 dpi as HiDPI").arg(capitals);
        const auto data = Exporter::encode(picture, QString::fromLatin1(format.type), 2);
        if (!data) {
            log.skip(name, QStringLiteral("this computer has no %1 encoder to make the test file with").arg(capitals));
            continue;
        }
        const QString path = folder + QStringLiteral("/capture.") + QString::fromLatin1(format.extension);
        writeFile(path, *data);
        const auto shot = Shot::fromSource(ImageSource::file(path), QFileInfo(path).completeBaseName());
        const auto px = shot ? Pixels::of(shot->image) : std::nullopt;
        if (!px) {
            log.check(name, false, [] { return QStringLiteral("load returned nil"); });
            continue;
        }
        log.check(name,
                  shot->image.size() == QSize(800, 500) && shot->unit == 2 && shot->name == QStringLiteral("capture") &&
                      F::close(px->pixel(200, 125), F::topLeft(), format.tolerance) &&
                      F::close(px->pixel(600, 375), F::bottomRight(), format.tolerance),
                  [&] {
                      return N::sizeF(shot->image.size()) + QStringLiteral(" unit ") + N::number(shot->unit) + u' ' +
                             N::pixel(px->pixel(200, 125));
                  });
    }

    if (const auto png = Exporter::data(picture, ExportFormat::png, 1))
        if (const auto shot = Shot::fromSource(ImageSource::data(*png), std::nullopt))
            log.check(QStringLiteral("a 72 dpi image is treated as 1×"), shot->unit == 1,
                      [&] { return QStringLiteral("unit ") + N::number(shot->unit); });

    const QString notes = folder + QStringLiteral("/notes.png");
    writeFile(notes, QByteArrayLiteral("this is not an image"));
    log.check(QStringLiteral("a file that isn't an image is refused rather than crashing"),
              !Shot::fromSource(ImageSource::file(notes), QStringLiteral("notes")).has_value());

    const QImage capture = F::windowCapture();
    const auto encoded = capture.isNull() ? std::nullopt : Exporter::data(capture, ExportFormat::png, 2);
    const auto trimmed = encoded ? Shot::fromSource(ImageSource::data(*encoded), std::nullopt) : std::nullopt;
    if (!trimmed) {
        log.check(QStringLiteral("trims a window capture"), false,
                  [] { return QStringLiteral("could not build or load the capture"); });
        return;
    }
    log.check(QStringLiteral("a window capture's see-through shadow margin is trimmed (300 × 200 → 220 × 140)"),
              trimmed->image.size() == QSize(220, 140), [&] { return N::sizeF(trimmed->image.size()); });
}

void FileChecks::clipboardAndDrag(CheckLog& log, const Shot& hiDpi, const QString& folder)
{
    const auto r = F::framed(hiDpi, F::padded());
    if (!r)
        return;
    // A clipboard of the check's own: the user's is never touched.
    Platform::MemoryClipboard board;
    const bool copied = Exporter::copy(r->image, board, 2);
    const QStringList types = board.formats();
    log.check(QStringLiteral("Copy puts a PNG (and a TIFF) on the pasteboard"),
              copied && types.contains(QStringLiteral("image/png")) && types.contains(QStringLiteral("image/tiff")),
              [&] { return u'[' + types.join(QStringLiteral(", ")) + u']'; });
    const auto pasted = Shot::fromClipboard(board);
    log.check(QStringLiteral("Paste reads that image back at full size"),
              pasted && QSizeF(pasted->image.size()) == r->layout.canvas && pasted->unit == 2,
              [&] { return pasted ? N::sizeF(pasted->image.size()) : QStringLiteral("nothing was pasted"); });
    const bool putFile = board.setUrls({QUrl::fromLocalFile(folder + QStringLiteral("/capture.png"))});
    const auto fromFile = Shot::fromClipboard(board);
    log.check(QStringLiteral("Paste also takes an image file copied in the file manager"),
              putFile && fromFile && fromFile->image.size() == QSize(800, 500));
    const bool putWords = board.setText(QStringLiteral("just words"));
    log.check(QStringLiteral("Paste with no image on the pasteboard is refused"),
              putWords && !Shot::fromClipboard(board).has_value());

    // Into the run's folder: the program's drag folder is left to the framer.
    const auto file = Exporter::dragFile(r->image, QStringLiteral("test framed"), 2, folder + QStringLiteral("/drags"));
    if (!file) {
        log.check(QStringLiteral("dragging out writes a full-size PNG file"), false, [] { return QStringLiteral("no file written"); });
        return;
    }
    const QString path = file->toLocalFile();
    const auto dragged = Shot::fromSource(ImageSource::file(path), QFileInfo(path).completeBaseName());
    log.check(QStringLiteral("dragging out writes a full-size PNG file"),
              QFileInfo(path).suffix() == u"png" && dragged && QSizeF(dragged->image.size()) == r->layout.canvas,
              [&] { return path; });
    QDir(QFileInfo(path).absolutePath()).removeRecursively();
}

void FileChecks::settings(CheckLog& log, const QString& folder)
{
    const FrameSettings defaults;
    FrameSettings custom;
    custom.backgroundKind = BackgroundKind::blur;
    custom.gradientID = QStringLiteral("lagoon");
    custom.solidHex = QStringLiteral("#123456");
    custom.padding = 0.17;
    custom.cornerRadius = 23;
    custom.inset = 9;
    custom.border = 3;
    custom.borderDark = true;
    custom.shadow = 0.25;
    custom.aspect = AspectChoice::linkedin;
    custom.chrome = true;

    const auto roundTrip = [](const FrameSettings& s) { return FrameSettings::decoded(s.encoded().value_or(QByteArray())); };
    log.check(QStringLiteral("settings survive encoding and decoding"),
              roundTrip(custom) == custom && roundTrip(defaults) == defaults);
    log.check(QStringLiteral("empty or damaged saved settings fall back to the defaults"),
              FrameSettings::decoded("{}") == defaults && FrameSettings::decoded("nonsense") == defaults &&
                  FrameSettings::decoded(QByteArray()) == defaults);

    FrameSettings partial = defaults;
    partial.padding = 0.2;
    partial.chrome = true;
    const FrameSettings missing = FrameSettings::decoded(R"({"padding":0.2,"chrome":true})");
    log.check(QStringLiteral("missing keys keep their defaults while present ones load"), missing == partial,
              [&] { return N::settings(missing); });

    const FrameSettings odd =
        FrameSettings::decoded(R"({"padding":9,"aspect":"imax","gradientID":"gone","cornerRadius":"big","shadow":0.9})");
    log.check(QStringLiteral("out-of-range and unknown values are clamped or reset one by one"),
              odd.padding == 0.25 && odd.aspect == AspectChoice::automatic && odd.gradientID == u"dusk" &&
                  odd.cornerRadius == 12 && odd.shadow == 0.9,
              [&] { return N::settings(odd); });

    // Written through one settings file of the run's own and read back from
    // the file by another, as the next start would.
    const QString path = folder + QStringLiteral("/com.tavrel.kadrel.json");
    const QString key = QStringLiteral("selftest-settings");
    ToolKit::FileDefaults(std::make_shared<Platform::SettingsDomain>(path)).set(custom.encoded().value_or(QByteArray()), key);
    const auto stored = ToolKit::FileDefaults(std::make_shared<Platform::SettingsDomain>(path)).data(key);
    QFile::remove(path);
    const std::optional<FrameSettings> read = stored ? std::optional(FrameSettings::decoded(*stored)) : std::nullopt;
    log.check(QStringLiteral("saved settings are read back from the settings file"), read && *read == custom,
              [&] { return read ? N::settings(*read) : QStringLiteral("no data came back"); });
}

} // namespace Kadrel
