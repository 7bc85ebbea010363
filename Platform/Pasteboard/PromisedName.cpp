#include "Platform/Pasteboard/PromisedName.h"

#include <QStringList>

namespace Platform {
namespace {

// The most bytes a file name may have on the file systems we write to.
constexpr qsizetype kMostBytes = 255;

QString shortened(QString name)
{
    if (name.toUtf8().size() <= kMostBytes)
        return name;
    // Keep the extension; cut the base a character at a time.
    const qsizetype dot = name.lastIndexOf(u'.');
    QString extension = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
    QString base = name.left(name.size() - extension.size());
    while (!base.isEmpty() && (base + extension).toUtf8().size() > kMostBytes)
        base.chop(1);
    return base + extension;
}

} // namespace

QString PromisedName::safe(const QString& suggested, const QString& fallback)
{
    QString name = suggested;
    // Both separators: a name may come from a program that thinks in either.
    name.replace(u'\\', u'/');
    name = name.section(u'/', -1);
    QString clean;
    clean.reserve(name.size());
    for (const QChar c : std::as_const(name)) {
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            clean.append(c);
    }
    clean = clean.trimmed();
    if (clean.isEmpty() || clean == u"." || clean == u"..")
        return fallback;
    clean = shortened(clean);
    return clean.isEmpty() ? fallback : clean;
}

} // namespace Platform
