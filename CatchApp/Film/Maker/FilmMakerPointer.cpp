// The film maker's rules for where things are at a film time: the pointer,
// the anchors its keys aim at, the camera and the carried files.
#include "CatchApp/Film/Maker/FilmMaker.h"

#include "Catch/Film/NotchDirector.h"
#include "Catch/Panel/FilmClock.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace CatchApp {
namespace {

// The curve is asked only strictly between 0 and 1; the ends are answered directly, so a glide
// begins and ends exactly on its rectangles.
double easeCamera(double u) { return (u <= 0 || u >= 1) ? std::clamp(u, 0.0, 1.0) : Catch::FilmClock::bezier(u, 0.45, 0, 0.25, 1); }

QRectF lerpRect(const QRectF& a, const QRectF& b, double e)
{
    return QRectF(a.x() + (b.x() - a.x()) * e, a.y() + (b.y() - a.y()) * e, a.width() + (b.width() - a.width()) * e,
                  a.height() + (b.height() - a.height()) * e);
}

// The camera over the first `count` shots.
QRectF cameraOver(const QList<FilmScript::Shot>& shots, qsizetype count, double t, const DeskLayout& layout)
{
    // With no shots there is no first one to fall back on, so the wide framing is answered before
    // the list is touched.
    if (count <= 0)
        return FilmMaker::shotRect(QStringLiteral("wide"), layout);
    // Walks back to the latest shot that has begun, which relies on shots in time order. With
    // starts 0, 5 and 9 and t at 6, index stops at 1.
    qsizetype index = count - 1;
    while (index >= 0 && shots.at(index).t > t)
        --index;
    // Before the first shot's time its framing already holds, so the film does not open with a
    // glide.
    if (index < 0)
        return FilmMaker::shotRect(shots.first().shot, layout);
    const FilmScript::Shot& shot = shots.at(index);
    const QRectF target = FilmMaker::shotRect(shot.shot, layout);
    // A glide of no length is a cut.
    if (index == 0 || shot.glide <= 0)
        return target;
    const double u = (t - shot.t) / shot.glide;
    if (u >= 1)
        return target;
    // The glide starts where the camera really was when this shot began. Only the shots before
    // this one are passed, so the recursion ends, and a glide cut short by the next shot goes on
    // from its halfway rectangle without a jump.
    const QRectF before = cameraOver(shots, index, shot.t, layout);
    return lerpRect(before, target, easeCamera(u));
}

} // namespace

QPointF FilmMaker::position(const FilmScript::Key& key) const
{
    const double dx = key.dx;
    const double dy = key.dy;
    const QString at = key.at.value_or(QStringLiteral("rest"));
    // Counts only the items that are not extra, but asks for the slot by the index among all
    // items. For extra, file, extra, file, a `which` of 1 gives slot 3. With too few files the
    // current pointer place stands in.
    const auto fileAnchor = [&](int which) {
        int seen = 0;
        for (qsizetype i = 0; i < m_layout.items.size(); ++i) {
            if (m_layout.items.at(i).extra)
                continue;
            if (seen++ == which) {
                const QPointF c = m_layout.slot(i);
                return QPointF(c.x() + dx, c.y() + dy - 4);
            }
        }
        return QPointF(m_point.x() + dx, m_point.y() + dy - 4);
    };
    if (at == QStringLiteral("file"))
        return fileAnchor(0);
    if (at == QStringLiteral("file2"))
        return fileAnchor(1);
    if (at == QStringLiteral("zone"))
        return QPointF(786 + dx, 58 + dy);
    if (at == QStringLiteral("near"))
        return QPointF(906 + dx, 250 + dy);
    if (at == QStringLiteral("result"))
        return QPointF(539 + dx, 65 + dy);
    if (at == QStringLiteral("dest"))
        return m_layout.dropZone.center() + QPointF(dx, dy);
    if (at == QStringLiteral("rest"))
        return QPointF(m_layout.files.right() + 40 + dx, m_layout.files.bottom() + 60 + dy);
    if (at.startsWith(QStringLiteral("tile:"))) {
        // A dx or dy of 0 takes the default offset here, 16 right and 12 down. When the director
        // has no such spot, control falls through to the number reading below.
        if (const auto r = m_director->spot(at.mid(5), false))
            return QPointF(r->center().x() + islandShift + (dx == 0 ? 16 : dx), r->center().y() + (dy == 0 ? 12 : dy));
    } else if (at.startsWith(QStringLiteral("way:"))) {
        if (const auto r = m_director->spot(at.mid(4), true))
            return QPointF(r->center().x() + islandShift + dx, r->center().y() + dy);
    }
    // What is left may be a plain "x,y": "400, 300" with a dx of 10 gives (410, 300). Pieces that
    // are not numbers are skipped, and without exactly two numbers the fixed point below is used,
    // offsets ignored.
    QList<double> numbers;
    for (const QString& piece : at.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double value = piece.trimmed().toDouble(&ok);
        if (ok)
            numbers << value;
    }
    if (numbers.size() == 2)
        return QPointF(numbers.at(0) + dx, numbers.at(1) + dy);
    return QPointF(786, 60);
}

// Only keys with an anchor are stops; the others can merely delay a departure. A move's start is
// kept in m_starts, so the answer during a move depends on when it was first asked for.
QPointF FilmMaker::pointer(double t)
{
    const QList<FilmScript::Key>& keys = m_script.pointer;
    QList<qsizetype> anchored;
    for (qsizetype i = 0; i < keys.size(); ++i)
        if (keys.at(i).at)
            anchored << i;
    if (anchored.isEmpty())
        return m_point;
    if (t <= keys.at(anchored.first()).t)
        return position(keys.at(anchored.first()));
    // Finds the first anchored key at or after t; the one before it is the stop being left. The
    // keys must be in time order.
    qsizetype j = 1;
    while (j < anchored.size() && t > keys.at(anchored.at(j)).t)
        ++j;
    if (j >= anchored.size())
        return position(keys.at(anchored.last()));
    const qsizetype a = anchored.at(j - 1);
    const FilmScript::Key& A = keys.at(a);
    const FilmScript::Key& B = keys.at(anchored.at(j));

    // Keys without an anchor between the two hold the pointer until their moment has passed.
    double leave = A.t;
    // An explicit `from` sets the departure and overrides the waiting keys. Otherwise, with A at
    // 2, a bare key at 3 and B at 5, the pointer leaves at 3 and is half way through its time at
    // 4.
    if (B.from) {
        leave = *B.from;
    } else {
        for (const FilmScript::Key& key : keys)
            if (key.t >= A.t && key.t < B.t)
                leave = std::max(leave, key.t);
    }
    if (t <= leave)
        return position(A);
    // The start is frozen on the first call after leaving, because an anchor such as a tile can
    // shift during the move. The target is read anew on each call, so the pointer still lands on
    // it.
    if (!m_starts.contains(a))
        m_starts.insert(a, position(A));
    const QPointF from = m_starts.value(a);
    const QPointF to = position(B);
    const double u = std::clamp((t - leave) / std::max(B.t - leave, 0.01), 0.0, 1.0);
    // This polynomial has no speed and no acceleration at either end, and gives 0.5 at u 0.5.
    const double e = u * u * u * (u * (6 * u - 15) + 10);
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    // The path bends sideways, most at half way and not at all at the ends. A 300 long move bows
    // by 27; from about 511 on the cap of 46 holds.
    const double bow = std::sin(e * M_PI) * std::min(length * 0.09, 46.0);
    const QPointF normal = length > 0 ? QPointF(-d.y() / length, d.x() / length) : QPointF();
    return from + d * e + normal * bow;
}

QRectF FilmMaker::shotRect(const QString& shot, const DeskLayout& layout)
{
    // These values are the wide shot, and also what an unknown name gets.
    QPointF centre(756, 425.25);
    double width = 1512;
    if (shot == QStringLiteral("island")) {
        centre = QPointF(756, 241.875);
        width = 860;
    } else if (shot == QStringLiteral("close")) {
        centre = QPointF(756, 196.875);
        width = 700;
    } else if (shot == QStringLiteral("files")) {
        centre = QPointF(layout.files.center().x() + 120, layout.files.center().y() - 40);
        width = 980;
    } else if (shot == QStringLiteral("dest")) {
        centre = QPointF(layout.dropZone.center().x() - 60, layout.dropZone.center().y() - 90);
        width = 1000;
    }
    const double height = width * 9 / 16;
    // A frame reaching over the desk's edge is slid back in, with its size and 16:9 shape kept.
    const double x = std::min(std::max(centre.x() - width / 2, 0.0), DeskLayout::width - width);
    const double y = std::min(std::max(centre.y() - height / 2, 0.0), DeskLayout::height - height);
    return QRectF(x, y, width, height);
}

QRectF FilmMaker::camera(double t) const { return cameraOver(m_script.camera, m_script.camera.size(), t, m_layout); }

// Not a pure query: the call that finds the flight over also drops the ghost, so later calls
// answer none.
std::optional<FilmFrame::GhostDrawing> FilmMaker::ghostDrawing(double t)
{
    if (!m_ghost)
        return std::nullopt;
    if (!m_ghost->flight) {
        const QPointF centre = m_point + m_ghost->offset;
        const QRectF rect(centre - QPointF(m_ghost->size.width() / 2, m_ghost->size.height() / 2), m_ghost->size);
        return FilmFrame::GhostDrawing{m_ghost->pictures, m_ghost->label, rect, 0.74};
    }
    const Ghost::Flight flight = *m_ghost->flight;
    const double u = (t - flight.start) / 0.28;
    if (u >= 1) {
        m_ghost.reset();
        return std::nullopt;
    }
    const double clamped = std::max(u, 0.0);
    const double e = clamped == 0 ? 0 : Catch::FilmClock::bezier(clamped, 0, 0, 0.58, 1);
    // Opacity stays at 0.74 until e is 0.55, then fades to nothing: at e 0.775 it is 0.37.
    const double opacity = 0.74 * (1 - std::max(e - 0.55, 0.0) / 0.45);
    return FilmFrame::GhostDrawing{m_ghost->pictures, std::nullopt, lerpRect(flight.from, flight.to, e), opacity};
}

bool FilmMaker::showsCopy() const
{
    switch (m_carrying.kind) {
    case Carrying::Kind::files:
        return m_director->model().phase() == Catch::NotchModel::Phase::open &&
               m_director->model().hovered().has_value();
    case Carrying::Kind::result:
        return m_state.hover;
    case Carrying::Kind::nothing:
        return false;
    }
    return false;
}

} // namespace CatchApp
