#include "Catch/Engine/NotchCatalog.h"

#include <QHash>

namespace Catch {
namespace {

using Preview = NotchCatalog::Preview;
using Kind = NotchCatalog::Preview::Kind;

// A signed decimal integer and nothing else, or none.
std::optional<qint64> decimal(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, qint64(c - u'0'), &value))
            return std::nullopt;
    }
    return negative ? -value : value;
}

const QHash<QString, Preview>& exactPreviews()
{
    static const QHash<QString, Preview> table{
        {QStringLiteral("photrel.jpg"), Preview::format(QStringLiteral("JPG"))},
        {QStringLiteral("photrel.png"), Preview::format(QStringLiteral("PNG"))},
        {QStringLiteral("photrel.shrink"), Preview::plain(Kind::squeeze)},
        {QStringLiteral("photrel.cutout"), Preview::plain(Kind::cutout)},
        {QStringLiteral("photrel.strip"), Preview::plain(Kind::pin)},
        {QStringLiteral("leafrin.images"), Preview::plain(Kind::page)},
        {QStringLiteral("inkwen.open"), Preview::plain(Kind::pen)},
        {QStringLiteral("lexmond.read"), Preview::plain(Kind::read)},
        {QStringLiteral("kadrel.open"), Preview::plain(Kind::frame)},
    };
    return table;
}

const QHash<QString, QString>& exactHints()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("photrel.jpg"), QStringLiteral("Same photo, as a JPG")},
        {QStringLiteral("photrel.png"), QStringLiteral("Same photo, as a PNG")},
        {QStringLiteral("photrel.shrink"), QStringLiteral("Looks the same, smaller")},
        {QStringLiteral("photrel.cutout"), QStringLiteral("See-through PNG")},
        {QStringLiteral("photrel.strip"), QStringLiteral("No place or camera")},
        {QStringLiteral("leafrin.images"), QStringLiteral("One page each")},
        {QStringLiteral("inkwen.open"), QStringLiteral("Opens the editor")},
        {QStringLiteral("lexmond.read"), QStringLiteral("Copies the words")},
        {QStringLiteral("kadrel.open"), QStringLiteral("Opens framing")},
        {QStringLiteral("leafrin.merge"), QStringLiteral("One PDF, in order")},
        {QStringLiteral("leafrin.shrink"), QStringLiteral("Smaller, still sharp")},
        {QStringLiteral("leafrin.pictures"), QStringLiteral("A JPG per page")},
        {QStringLiteral("leafrin.words"), QStringLiteral("Copies every word")},
        {QStringLiteral("leafrin.open"), QStringLiteral("Opens the PDF tools")},
        {QStringLiteral("loopra.shrink"), QStringLiteral("Looks the same, smaller")},
        {QStringLiteral("loopra.mp4"), QStringLiteral("Plays everywhere")},
        {QStringLiteral("loopra.open"), QStringLiteral("Opens the trimmer")},
        {QStringLiteral("loopra.sound"), QStringLiteral("Just the sound, as M4A")},
        {QStringLiteral("loopra.frame"), QStringLiteral("A still, as a JPG")},
        {QStringLiteral("loopra.m4a"), QStringLiteral("Sounds the same, smaller")},
        {QStringLiteral("holdra.open"), QStringLiteral("Keeps it for later")},
        {QStringLiteral("holdra.zip"), QStringLiteral("Ready to send")},
        {QStringLiteral("holdra.unzip"), QStringLiteral("Into a folder beside it")},
        {QStringLiteral("holdra.path"), QStringLiteral("Copies where it is")},
        {QStringLiteral("holdra.trash"), QStringLiteral("Undo puts it back")},
        {QStringLiteral("relabo.open"), QStringLiteral("Opens the renamer")},
        {QStringLiteral("spandle.open"), QStringLiteral("Shows what fills it")},
    };
    return table;
}

} // namespace

Preview NotchCatalog::preview(const CatchJob& job)
{
    const QString id = job.id();
    if (const auto bytes = limit(id))
        return Preview::counter(*bytes);
    if (auto found = exactPreviews().constFind(id); found != exactPreviews().constEnd())
        return *found;
    static const QString resize = QStringLiteral("photrel.resize-");
    if (id.startsWith(resize))
        return Preview::resize(id.mid(resize.size()) + QStringLiteral(" px"));
    return Preview::plain(Kind::glyph);
}

std::optional<qint64> NotchCatalog::limit(const QString& id)
{
    static const QHash<QString, qint64> fixed{
        {QStringLiteral("loopra.fit-email"), 18'000'000},
        {QStringLiteral("loopra.fit-whatsapp"), 15'000'000},
        {QStringLiteral("loopra.fit-discord"), 9'000'000},
    };
    if (auto found = fixed.constFind(id); found != fixed.constEnd())
        return *found;

    static const QString marker = QStringLiteral(".fit-");
    const qsizetype at = id.indexOf(marker);
    if (at < 0)
        return std::nullopt;
    const QString rest = id.mid(at + marker.size()).toLower();
    qint64 unit = 0;
    if (rest.endsWith(u"kb"))
        unit = 1'000;
    else if (rest.endsWith(u"mb"))
        unit = 1'000'000;
    else
        return std::nullopt;
    const auto number = decimal(QStringView(rest).chopped(2));
    qint64 bytes = 0;
    // A number too large for a byte count is no limit at all.
    if (!number || __builtin_mul_overflow(*number, unit, &bytes))
        return std::nullopt;
    return bytes;
}

QString NotchCatalog::hint(const CatchJob& job)
{
    const QString id = job.id();
    if (auto found = exactHints().constFind(id); found != exactHints().constEnd())
        return *found;
    if (id.startsWith(u"holdra.move-"))
        return QStringLiteral("Undo puts it back");
    if (id.startsWith(u"holdra.copy-"))
        return QStringLiteral("The original stays");
    if (id.startsWith(u"loopra.fit-"))
        return QStringLiteral("Small enough to send");
    if (id.contains(u".fit-"))
        return QStringLiteral("For forms and uploads");
    if (id.contains(u".resize-"))
        return QStringLiteral("Smaller in pixels");
    if (job.job.opens)
        return QStringLiteral("Opens it");
    return {};
}

quint32 NotchCatalog::tint(int index)
{
    static constexpr quint32 tints[] = {0x2CD4BE, 0xFFB040, 0x60D684, 0xFF7054,
                                        0xC8E846, 0x2CD4BE, 0xFFB040, 0xFF7054};
    const int at = ((index % 8) + 8) % 8;
    return tints[at];
}

} // namespace Catch
