/*
 * Simulates a drag session on a mock desk and paints it one frame at a time. step() fires the
 * pointer keys that have fallen due, and click, press and release change the selection, what is
 * carried and the island's director; drawFrame() then reads that state, refreshes the cached desk
 * pictures and fills a FilmFrame. The two share m_point, m_state and m_ghost, so a moment must be
 * stepped before it is drawn, and the times must rise because m_last decides which keys are due.
 * render() runs this loop over the whole script and sends the pictures to the encoder, the stills
 * and the events file.
 */
#include "CatchApp/Film/Maker/FilmMaker.h"

#include "Catch/Film/NotchDirector.h"
#include "Catch/Island/NotchStage.h"
#include "CatchApp/Film/Encoder/Encoder.h"
#include "CatchApp/Film/Frame/FocusMask.h"
#include "CatchApp/Film/Maker/FilmProvider.h"
#include "CatchApp/SelfTest/AppChecks.h"
#include "Platform/Drawing/Blur.h"
#include "Platform/Files/Paths.h"
#include "Platform/Files/SavedFile.h"
#include "Platform/Geometry/HalfOpen.h"
#include "Platform/Symbols/SymbolTable.h"
#include "Platform/Thumbnails/ThumbnailService.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPainter>

#include <algorithm>
#include <cstdio>

namespace CatchApp {
namespace {

using Phase = Catch::NotchModel::Phase;

// Flushed after each line, so that progress shows at once even when stdout is a pipe and would
// otherwise be buffered.
void sayMakerLine(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// QFileInfo gives an empty name for a path ending in a slash, as folder URLs may, so trailing
// slashes go first: "/a/b/" gives "b". The root "/" is left alone.
QString fileNameOf(const QUrl& url)
{
    QString path = url.toLocalFile();
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return QFileInfo(path).fileName();
}

// A symbol as a picture of the side given, for files without one of their own.
QImage symbolPicture(const QString& name, int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    Platform::SymbolTable::shared().draw(painter, name, QRectF(0, 0, side, side), side * 0.9,
                                         QColor::fromRgbF(0.36, 0.55, 0.78));
    return image;
}

// Cuts the last suffix and its dot: "promo.mp4" gives "promo" and "a.b.mp4" gives "a.b". Without a
// suffix the path comes back whole.
QString outputStem(const QString& output)
{
    const QFileInfo info(output);
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? output : output.left(output.size() - suffix.size() - 1);
}

} // namespace

// The stage is built on the director's own model, motion and clock, so the director must outlive
// it. The header declares m_director before m_stage, which destroys the stage first; keep that
// order.
FilmMaker::FilmMaker(const FilmScript& script, const QList<DeskItem>& items,
                     std::shared_ptr<Catch::CatchProvider> provider)
    : m_script(script), m_layout(script.scene, items)
{
    if (!provider)
        provider = std::make_shared<FilmProvider>();
    m_director = std::make_unique<Catch::NotchDirector>(provider, Catch::NotchSpot{QSizeF(185, 32), true});
    if (script.fill)
        m_director->setFillTime(*script.fill);
    m_stage = std::make_unique<Catch::NotchStage>(m_director->model(), m_director->motion());
    m_stage->setFilm(&m_director->film());
}

// Defined here because the header merely forward-declares the director and the stage, and
// unique_ptr needs the complete types to delete them.
FilmMaker::~FilmMaker() = default;

// Folders get their symbol without asking for a thumbnail. Other files use a thumbnail if there is
// one, and otherwise a symbol chosen by MIME type, with "doc" for whatever matches no case.
QImage FilmMaker::icon(const QUrl& file)
{
    if (ToolKit::FileJobPlace::isFolder(file))
        return symbolPicture(QStringLiteral("folder.fill"), 256);
    const QImage picture = Platform::ThumbnailService::picture(file.toLocalFile(), 256);
    if (!picture.isNull())
        return picture;
    const QString mime = QMimeDatabase().mimeTypeForFile(file.toLocalFile()).name();
    QString symbol = QStringLiteral("doc");
    if (mime.startsWith(QStringLiteral("image/")))
        symbol = QStringLiteral("photo");
    else if (mime.startsWith(QStringLiteral("video/")))
        symbol = QStringLiteral("film");
    else if (mime.startsWith(QStringLiteral("text/")) || mime == QStringLiteral("application/pdf"))
        symbol = QStringLiteral("doc.text");
    return symbolPicture(symbol, 256);
}

// Numbers run over the layout's items first and the made files after them: with three items, 3 is
// the first made file. Gives null outside both lists. The pointer leads into those lists, so don't
// keep it across a change to m_state.made.
const DeskItem* FilmMaker::item(qsizetype n) const
{
    if (n < 0)
        return nullptr;
    if (n < m_layout.items.size())
        return &m_layout.items.at(n);
    n -= m_layout.items.size();
    return n < m_state.made.size() ? &m_state.made.at(n) : nullptr;
}

// An item is hit within 52 points of a centre 14 points below its slot's point. Where two circles
// overlap, the lower number wins.
std::optional<qsizetype> FilmMaker::hit() const
{
    const qsizetype count = m_layout.items.size() + m_state.made.size();
    for (qsizetype n = 0; n < count; ++n) {
        const QPointF centre = m_layout.slot(n) + QPointF(0, 14);
        if (QLineF(centre, m_point).length() < 52)
            return n;
    }
    return std::nullopt;
}

void FilmMaker::step(double t)
{
    // The keys act before m_point moves, so a press or release here sees the pointer where the
    // previous step left it.
    for (const FilmScript::Key& key : m_script.pointer) {
        // The window is open at the start and closed at the end, so each key fires once: going
        // from 0.50 to 0.52, a key at 0.52 fires now and one at 0.50 has already fired. m_last
        // starts at -1, which lets a key at 0 fire in the first step.
        if (!(m_last < key.t && key.t <= t))
            continue;
        if (key.click)
            click(key.add, key.t);
        if (key.press)
            press(key.t);
        if (key.release)
            release(key.t);
    }
    m_last = t;
    m_point = pointer(t);
    if (m_carrying.kind == Carrying::Kind::files)
        m_director->follow(toIsland(m_point));
    m_director->advance(t);

    const Catch::NotchModel& model = m_director->model();
    // m_madeShown lets this happen a single time, so the first finished result puts its first file
    // on the desk and later results leave the made list alone.
    if (!m_madeShown && model.phase() == Phase::done && model.result() && !model.result()->files.isEmpty()) {
        m_madeShown = true;
        const QUrl file = model.result()->files.first();
        m_state.made = {DeskItem{file, icon(file), true}};
    }
    // The same 12-point margin as in release(), so the zone lights up exactly where a drop would
    // be taken. Change both together.
    const QRectF near = m_layout.dropZone.adjusted(-12, -12, 12, 12);
    m_state.hover = m_carrying.kind == Carrying::Kind::result && Platform::HalfOpen::contains(near, m_point);
    if (m_deliveredAt) {
        // The arrival takes 0.45 s: delivered at 2.00, a step to 2.18 gives u = 0.4, which the
        // curve then eases. The ends bypass the curve so that progress is exactly 0 or 1 there.
        const double u = std::clamp((t - *m_deliveredAt) / 0.45, 0.0, 1.0);
        const double progress = (u == 0 || u == 1) ? u : Catch::FilmClock::bezier(u, 0.2, 0.9, 0.3, 1);
        m_state.delivered = Delivered{m_deliveredName, m_deliveredSize, m_deliveredPicture, progress, m_deliveredBytes};
    }
}

void FilmMaker::click(bool add, double k)
{
    // A click on empty desk clears the selection and logs no event. On an item, add toggles it,
    // and a plain click selects it alone.
    const std::optional<qsizetype> n = hit();
    if (!n) {
        m_state.selected.clear();
        return;
    }
    const QUrl url = item(*n)->url;
    if (add) {
        if (m_state.selected.contains(url))
            m_state.selected.remove(url);
        else
            m_state.selected.insert(url);
    } else {
        m_state.selected = {url};
    }
    // At the key's own time, as presses and releases are logged.
    log(k, QStringLiteral("click"));
}

void FilmMaker::printOffer() const
{
    const Catch::NotchModel& model = m_director->model();
    const QList<Catch::NotchChoice>& choices = model.choices();
    for (qsizetype i = 0; i < choices.size(); ++i) {
        const Catch::NotchChoice& choice = choices.at(i);
        QStringList ways;
        // A way is shown by its option, or by its job's title when it has none.
        for (const Catch::CatchJob& way : choice.ways)
            ways << u'"' + way.id() + u'=' + way.job.option.value_or(way.job.title) + u'"';
        sayMakerLine(QStringLiteral("film: tile %1 %2 \"%3\" ways: [%4]")
                    .arg(i)
                    .arg(choice.job.id(), choice.job.job.title, ways.join(QStringLiteral(", "))));
    }
    sayMakerLine(QStringLiteral("film: facts ") + model.facts().name + QStringLiteral(" · ") + model.facts().line);
}

void FilmMaker::press(double k)
{
    Catch::NotchModel& model = m_director->model();
    // With a finished job on the island, a press takes the result out without testing what lies
    // under the pointer, and does nothing if there is no file. In other phases it picks up desk
    // files.
    if (model.phase() == Phase::done) {
        if (!model.result() || model.result()->files.isEmpty())
            return;
        const QUrl file = model.result()->files.first();
        const Catch::Picture picture = model.result()->picture;
        m_director->pullOut(toIsland(m_point));
        m_carrying = Carrying{Carrying::Kind::result, {}, file};
        // Name, size and picture are kept now, while the file is at hand; step() shows them later
        // if release() falls in the drop zone.
        m_deliveredPicture = icon(file);
        m_ghost = Ghost{{picture ? *picture : m_deliveredPicture}, std::nullopt, QSizeF(70, 54), QPointF(4, 6), {}};
        m_deliveredName = fileNameOf(file);
        m_deliveredBytes = ToolKit::FileJobPlace::size(file);
        m_deliveredSize = ToolKit::FileJobPlace::size(*m_deliveredBytes);
        log(k, QStringLiteral("press"));
        return;
    }
    const std::optional<qsizetype> n = hit();
    if (!n)
        return;
    const DeskItem* pressed = item(*n);
    // Pressing an item already selected keeps the whole selection, so several files travel
    // together; pressing another one replaces the selection with it.
    if (!m_state.selected.contains(pressed->url))
        m_state.selected = {pressed->url};
    QList<QUrl> files;
    QList<QImage> pictures;
    // Collected in the layout's order, whatever the order of the clicks, so that files and
    // pictures match entry by entry.
    for (const DeskItem& each : m_layout.items) {
        if (m_state.selected.contains(each.url)) {
            files << each.url;
            pictures << each.icon;
        }
    }
    m_carrying = Carrying{Carrying::Kind::files, files, {}};
    m_director->pickUp(files);
    printOffer();
    // The offset keeps the picture where it lay instead of jumping to the pointer: a slot at (100,
    // 100) pressed at (110, 95) gives (-10, 5). A made file has its centre taken as the pointer
    // itself, so its offset is zero.
    const QPointF centre = *n < m_layout.items.size() ? m_layout.slot(*n) : m_point;
    std::optional<QString> label;
    if (files.size() == 1)
        label = fileNameOf(pressed->url);
    m_ghost = Ghost{pictures, label, QSizeF(64, 64), centre - m_point, {}};
    log(k, QStringLiteral("press"));
}

void FilmMaker::release(double k)
{
    if (m_carrying.kind == Carrying::Kind::files) {
        // A landing place means the island took the files. The ghost is then kept and given a
        // flight, which ghostDrawing() ends; without a landing it vanishes at once.
        const std::optional<QRectF> landing = m_director->letGo(toIsland(m_point));
        if (landing && m_ghost) {
            const QPointF centre = m_point + m_ghost->offset;
            const QRectF from(centre - QPointF(m_ghost->size.width() / 2, m_ghost->size.height() / 2), m_ghost->size);
            // The landing comes back in the island's coordinates, so it moves 326 points right to
            // match the desk points of the start rectangle.
            m_ghost->flight = Ghost::Flight{from, landing->translated(islandShift, 0), k};
        } else {
            m_ghost.reset();
        }
    } else if (m_carrying.kind == Carrying::Kind::result) {
        if (Platform::HalfOpen::contains(m_layout.dropZone.adjusted(-12, -12, 12, 12), m_point)) {
            // Setting this time is what starts the arrival in step(). A result let go outside the
            // zone just loses its ghost, and no delivery is logged.
            m_deliveredAt = k;
            log(k, QStringLiteral("deliver"));
        }
        m_ghost.reset();
    }
    m_carrying = Carrying{};
    m_state.selected.clear();
    // Logged for every release, even with nothing carried. After a delivery it has the same time
    // as "deliver" and follows it, an order the stable sort in allEvents() keeps.
    log(k, QStringLiteral("release"));
}

void FilmMaker::drawDesk()
{
    // Drawing and blurring the desk is costly, so the pictures are reused while the state equals
    // the one last drawn.
    if (m_deskDrawn && *m_deskDrawn == m_state && !m_deskImage.isNull())
        return;
    m_deskDrawn = m_state;
    QImage desk = m_desk.picture(m_layout, m_state, m_deskScale);
    if (desk.isNull())
        return;
    m_deskImage = desk;
    ++m_deskDrawings;

    // The blurred copy at 0.75 of a point, radius 24 points; its edges stay
    // opaque (the blur's fade at the border is divided out).
    const qreal scale = 0.75;
    // 1512 × 982 points become 1134 × 737 pixels, and the 24-point radius becomes 18 pixels. The
    // pixel ratio is set to 1 so that this size counts in plain pixels.
    const QSize small(std::ceil(DeskLayout::width * scale), std::ceil(DeskLayout::height * scale));
    QImage blurred = desk.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    blurred.setDevicePixelRatio(1);
    blurred = Platform::Blur::gaussian(blurred, 24 * scale);
    // Going to ARGB32 divides each colour by its alpha, RGB32 then drops the alpha, and the last
    // step makes the picture paintable again. A border pixel stored as 64 at alpha 128 ends up as
    // about 128, fully opaque.
    m_blurredImage = blurred.convertToFormat(QImage::Format_ARGB32).convertToFormat(QImage::Format_RGB32)
                         .convertToFormat(QImage::Format_ARGB32_Premultiplied);

    // The mask and the shade don't depend on the desk's state, so they are made once.
    // DestinationIn multiplies what is already there by the mask's alpha: the shade's 0.26 becomes
    // about 0.195 at the mask's centre, where the mask is 0.75.
    if (m_mask.isNull()) {
        m_mask = FocusMask::picture(scale);
        m_shade = QImage(m_mask.size(), QImage::Format_ARGB32_Premultiplied);
        m_shade.fill(QColor::fromRgbF(0, 0, 0, 0.26));
        QPainter shade(&m_shade);
        shade.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        shade.drawImage(0, 0, m_mask);
    }
    // Faded on a copy, because the frame also needs the blurred desk unfaded.
    m_softened = m_blurredImage.copy();
    QPainter softened(&m_softened);
    softened.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    softened.drawImage(QRectF(QPointF(), m_softened.size()), m_mask);
}

bool FilmMaker::drawFrame(double t, QImage& target)
{
    drawDesk();
    if (m_deskImage.isNull() || m_blurredImage.isNull())
        return false;
    // The frame borrows pointers to this object's pictures and the director's parts, so it must
    // not outlive this call.
    FilmFrame frame;
    frame.desk = &m_deskImage;
    frame.blurred = &m_blurredImage;
    frame.softened = &m_softened;
    frame.shade = &m_shade;
    frame.model = &m_director->model();
    frame.motion = &m_director->motion();
    frame.film = &m_director->film();
    frame.stage = m_stage.get();
    frame.focus = m_director->focus();
    frame.pointer = m_point;
    frame.copy = showsCopy();
    frame.ghost = ghostDrawing(t);
    frame.crop = camera(t);
    for (const FilmScript::Line& line : m_script.lines) {
        // The window is wider than the line itself to leave room for the fades: a line from 2.0 to
        // 4.0 is considered from 1.88 to 4.3. If windows overlap, the first line in the script
        // wins.
        if (line.start - 0.12 <= t && t <= line.end + 0.3) {
            frame.caption = line.text();
            frame.captionAlpha = FilmFrame::captionOpacity(line.start, line.end, t);
            break;
        }
    }
    frame.end = FilmFrame::endProgress(m_script.end, t);
    frame.icon = m_icon;
    frame.render(target, m_frameCache);
    return true;
}

// Draws the present state without stepping, so call step(t) first. The small size is 192 × 108.
QImage FilmMaker::frame(double t, bool full)
{
    const qreal scale = full ? 1 : 0.1;
    QImage target(qRound(1920 * scale), qRound(1080 * scale), QImage::Format_ARGB32_Premultiplied);
    if (target.isNull() || !drawFrame(t, target))
        return QImage();
    return target;
}

// The JSON is put together by hand and each name goes in as it is, so names must be text that
// needs no escaping. An empty list still gives a valid empty array.
QByteArray FilmMaker::eventsText(const QList<Event>& events)
{
    QStringList entries;
    for (const Event& event : events)
        entries << QString::asprintf("{\"t\": %.2f, \"what\": \"", event.time) + event.what + QStringLiteral("\"}");
    return (QStringLiteral("[\n ") + entries.join(QStringLiteral(",\n ")) + QStringLiteral("\n]\n")).toUtf8();
}

QString FilmMaker::stillPath(const QString& output, double seconds)
{
    // Padded to five characters, so stills sort by name in time order below 100 seconds.
    return outputStem(output) + QString::asprintf(".%05.2f.png", seconds);
}

QString FilmMaker::eventsPath(const QString& output) { return outputStem(output) + QStringLiteral(".events.json"); }

QList<FilmMaker::Event> FilmMaker::allEvents() const
{
    QList<Event> all;
    // The director's events go in first, so at equal times they stay ahead of the maker's own.
    for (const auto& happening : m_director->happenings())
        all.append({happening.time, happening.what});
    all.append(m_events);
    std::stable_sort(all.begin(), all.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
    return all;
}

std::optional<bool> FilmMaker::render(const QString& output, bool stillsOnly, QString* error)
{
    const QString iconPath = QDir(Platform::Paths::temporary()).filePath(QStringLiteral("KespFilm/icon.png"));
    QDir().mkpath(QFileInfo(iconPath).path());
    // If the icon can't be written, m_icon keeps what it had and the film goes on.
    if (AppChecks::writeIcon(iconPath))
        m_icon = QImage(iconPath);

    const qint64 count = m_script.frameCount();
    // Times are turned into frame numbers, so two stills falling on the same frame are saved once.
    QSet<qint64> stills;
    for (double seconds : m_script.stills)
        stills.insert(m_script.frameAt(seconds));

    std::unique_ptr<Encoder> encoder;
    if (!stillsOnly) {
        encoder = Encoder::start(output, m_script.fps, error);
        if (!encoder)
            return std::nullopt;
    }
    QElapsedTimer clock;
    clock.start();
    bool whole = true;
    qint64 made = 0;
    QImage small;
    for (qint64 i = 0; i < count; ++i) {
        // Worked out from the frame number rather than added up, so rounding errors don't build up
        // over a long film.
        const double t = double(i) / m_script.fps;
        step(t);
        // A stuck job ends the loop early, but the encoder is still finished and the events file
        // written, so what was made so far is kept and the result is false.
        if (const auto& stuck = m_director->stuckJob()) {
            sayMakerLine(QStringLiteral("film: the job ") + *stuck + QStringLiteral(" did not finish"));
            whole = false;
            break;
        }
        // With stills only, the frames between are still drawn, at a tenth of the size, because
        // drawing also changes state: ghostDrawing() forgets a finished flight.
        const bool full = !stillsOnly || stills.contains(i);
        const bool still = stills.contains(i);
        QImage* picture = nullptr;
        // Declared outside the branch because picture may point to it until the still is saved.
        QImage own;
        bool drawn = false;
        if (full && encoder) {
            drawn = drawFrame(t, encoder->canvas());
            picture = &encoder->canvas();
        } else {
            own = full ? QImage(1920, 1080, QImage::Format_ARGB32_Premultiplied) : QImage(192, 108, QImage::Format_ARGB32_Premultiplied);
            drawn = !own.isNull() && drawFrame(t, own);
            picture = &own;
        }
        if (!drawn) {
            // The film keeps its length: the frame before is sent again.
            sayMakerLine(QStringLiteral("film: frame %1 could not be drawn").arg(i));
            whole = false;
            // The first frame has no earlier one to repeat, so the canvas is cleared before it is
            // sent.
            if (encoder && i == 0)
                encoder->clear();
        }
        if (full && encoder)
            encoder->send();
        if (still && drawn)
            picture->save(stillPath(output, double(i) / m_script.fps), "PNG");
        ++made;
        if (i % 120 == 0)
            sayMakerLine(QString::asprintf("frame %lld of %lld, %.1f s in", static_cast<long long>(i),
                                      static_cast<long long>(count), clock.elapsed() / 1000.0));
    }
    bool encoded = true;
    if (encoder) {
        // The encoder is asked for its verdict after finishing, so that a failure while closing
        // the film can count too.
        encoder->finish();
        encoded = encoder->ok();
    }
    // A failed write is reported but doesn't change the result, which covers the encoder and the
    // frames.
    if (const auto failure = Platform::SavedFile::write(eventsPath(output), eventsText(allEvents())))
        sayMakerLine(QStringLiteral("film: %1 couldn't be written: %2").arg(eventsPath(output), failure->reason()));
    sayMakerLine(QString::asprintf("film: %lld frames in %.0f s", static_cast<long long>(made), clock.elapsed() / 1000.0));
    return encoded && whole;
}

} // namespace CatchApp
