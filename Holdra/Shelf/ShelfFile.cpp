#include "Holdra/Shelf/ShelfFile.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace Holdra {
namespace {

// Only the 36-character hyphenated form is an id; any case.
std::optional<QUuid> uuidFrom(const QJsonValue& value)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!value.isString() || !form.match(value.toString()).hasMatch())
        return std::nullopt;
    return QUuid::fromString(value.toString());
}

QString stringOr(const QJsonObject& object, const QString& key, const QString& fallback)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : fallback;
}

const QSet<QString>& knownKeys()
{
    static const QSet<QString> keys{QStringLiteral("bookmark"), QStringLiteral("detail"), QStringLiteral("fingerprint"),
                                    QStringLiteral("id"),       QStringLiteral("kept"),   QStringLiteral("kind"),
                                    QStringLiteral("name"),     QStringLiteral("path"),   QStringLiteral("missing")};
    return keys;
}

std::optional<ShelfItem> itemFrom(const QJsonValue& element)
{
    if (!element.isObject())
        return std::nullopt;
    const QJsonObject object = element.toObject();
    const std::optional<QUuid> id = uuidFrom(object.value(QStringLiteral("id")));
    if (!id)
        return std::nullopt;
    const QJsonValue kindValue = object.value(QStringLiteral("kind"));
    const std::optional<ItemKind> kind =
        kindValue.isString() ? ItemKinds::from(kindValue.toString()) : std::optional<ItemKind>();
    if (!kind)
        return std::nullopt;
    const QJsonValue pathValue = object.value(QStringLiteral("path"));
    if (!pathValue.isString() || pathValue.toString().isEmpty())
        return std::nullopt;

    ShelfItem item;
    item.id = *id;
    item.kind = *kind;
    item.path = pathValue.toString();
    item.name = stringOr(object, QStringLiteral("name"), QFileInfo(item.path).fileName());
    item.detail = stringOr(object, QStringLiteral("detail"), QString());
    const QJsonValue bookmark = object.value(QStringLiteral("bookmark"));
    if (bookmark.isString()) {
        const auto decoded = QByteArray::fromBase64Encoding(bookmark.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            item.bookmark = *decoded;
    }
    const QJsonValue kept = object.value(QStringLiteral("kept"));
    item.kept = kept.isBool() && kept.toBool();
    item.fingerprint = stringOr(object, QStringLiteral("fingerprint"), QString());
    item.missing = false;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!knownKeys().contains(it.key()))
            item.extra.insert(it.key(), it.value());
    return item;
}

QJsonObject objectOf(const ShelfItem& item)
{
    QJsonObject object = item.extra;
    const QJsonObject known{
        {QStringLiteral("bookmark"), QString::fromLatin1(item.bookmark.toBase64())},
        {QStringLiteral("detail"), item.detail},
        {QStringLiteral("fingerprint"), item.fingerprint},
        {QStringLiteral("id"), ShelfItem::idText(item.id)},
        {QStringLiteral("kept"), item.kept},
        {QStringLiteral("kind"), ItemKinds::raw(item.kind)},
        {QStringLiteral("name"), item.name},
        {QStringLiteral("path"), item.path},
    };
    for (auto it = known.begin(); it != known.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

} // namespace

QByteArray ShelfFile::encoded() const
{
    QJsonArray list;
    for (const ShelfItem& item : items)
        list.append(objectOf(item));
    for (const QJsonObject& entry : carried)
        list.append(entry);
    // QJsonObject keeps its keys sorted, so the file's keys are sorted too.
    QJsonObject top = extra;
    top.insert(QStringLiteral("items"), list);
    top.insert(QStringLiteral("version"), std::max(version, currentVersion));
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

std::optional<ShelfFile> ShelfFile::decoded(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject top = document.object();
    const QJsonValue list = top.value(QStringLiteral("items"));
    if (!list.isArray())
        return std::nullopt;

    ShelfFile file;
    // Any version is read alike; a newer one's number is kept for the next save.
    const QJsonValue version = top.value(QStringLiteral("version"));
    file.version = version.isDouble() ? std::max(version.toInt(), currentVersion) : currentVersion;
    for (auto it = top.begin(); it != top.end(); ++it)
        if (it.key() != u"items" && it.key() != u"version")
            file.extra.insert(it.key(), it.value());
    QSet<QUuid> seen;
    for (const QJsonValue& element : list.toArray()) {
        const std::optional<ShelfItem> item = itemFrom(element);
        if (!item) {
            if (element.isObject())
                file.carried.append(element.toObject());
            continue;
        }
        if (seen.contains(item->id))
            continue;
        seen.insert(item->id);
        file.items.append(*item);
    }
    return file;
}

} // namespace Holdra
