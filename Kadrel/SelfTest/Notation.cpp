/*
 * Turns values into one-line text for the self-test's failure details. Coordinates, colour
 * channels and settings numbers go through number(), so they look the same in each message, while
 * pixel bytes and whole-pixel sizes print as plain integers. pixels() builds on pixel(), and the
 * other functions stand alone and keep no state.
 */
#include "Kadrel/SelfTest/Notation.h"

#include "ToolKit/SelfTest/ValueText.h"

namespace Kadrel {

QString Notation::number(double value) { return ToolKit::ValueText::decimal(value); }

QString Notation::pixel(const Pixel& p)
{
    return QStringLiteral("(r: %1, g: %2, b: %3, a: %4)").arg(p[0]).arg(p[1]).arg(p[2]).arg(p[3]);
}

QString Notation::pixels(const QList<Pixel>& list)
{
    // An empty list gives "[]", since joining no parts leaves only the brackets.
    QStringList parts;
    for (const Pixel& p : list)
        parts << pixel(p);
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

QString Notation::size(const QSize& size) { return QStringLiteral("%1 × %2").arg(size.width()).arg(size.height()); }

QString Notation::point(const QPointF& p) { return u'(' + number(p.x()) + QStringLiteral(", ") + number(p.y()) + u')'; }

QString Notation::rect(const QRectF& r)
{
    return u'(' + number(r.x()) + QStringLiteral(", ") + number(r.y()) + QStringLiteral(", ") + number(r.width()) +
           QStringLiteral(", ") + number(r.height()) + u')';
}

QString Notation::sizeF(const QSizeF& s)
{
    return u'(' + number(s.width()) + QStringLiteral(", ") + number(s.height()) + u')';
}

QString Notation::rgba(const RGBA& c)
{
    return QStringLiteral("RGBA(r: %1, g: %2, b: %3, a: %4)")
        .arg(number(c.r), number(c.g), number(c.b), number(c.a));
}

QString Notation::settings(const FrameSettings& s)
{
    // The first arg() call passes nine texts, which fill %1 to %9. The second call fills the
    // lowest markers still left, %10 and %11, so the values must stay in the order of the markers.
    return QStringLiteral("FrameSettings(backgroundKind: %1, gradientID: %2, solidHex: %3, padding: %4, "
                          "cornerRadius: %5, inset: %6, border: %7, borderDark: %8, shadow: %9, aspect: %10, "
                          "chrome: %11)")
        .arg(BackgroundKinds::raw(s.backgroundKind), s.gradientID, s.solidHex, number(s.padding),
             number(s.cornerRadius), number(s.inset), number(s.border),
             s.borderDark ? QStringLiteral("true") : QStringLiteral("false"), number(s.shadow))
        .arg(AspectChoices::raw(s.aspect), s.chrome ? QStringLiteral("true") : QStringLiteral("false"));
}

} // namespace Kadrel
