#include "Platform/Settings/TypedJson.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace Platform {
namespace {

QJsonObject tagged(const char* type, const QJsonValue& value)
{
    return QJsonObject{{QStringLiteral("type"), QString::fromLatin1(type)}, {QStringLiteral("value"), value}};
}

} // namespace

QJsonValue TypedJson::encode(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return tagged("bool", value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // As text, so integers beyond 2^53 stay exact.
        return tagged("int", QString::number(value.toLongLong()));
    case QMetaType::Float:
    case QMetaType::Double:
        return tagged("double", value.toDouble());
    case QMetaType::QString:
        return tagged("string", value.toString());
    case QMetaType::QByteArray:
        return tagged("data", QString::fromLatin1(value.toByteArray().toBase64()));
    case QMetaType::QDateTime:
        return tagged("date", value.toDateTime().toUTC().toString(Qt::ISODateWithMs));
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QJsonArray items;
        for (const QVariant& item : value.toList())
            items.append(encode(item));
        return tagged("list", items);
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QJsonObject items;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            items.insert(it.key(), encode(it.value()));
        return tagged("map", items);
    }
    default:
        if (value.canConvert<QString>())
            return tagged("string", value.toString());
        return QJsonValue::Null;
    }
}

QVariant TypedJson::decode(const QJsonValue& json)
{
    const QJsonObject object = json.toObject();
    const QString type = object.value(QStringLiteral("type")).toString();
    const QJsonValue value = object.value(QStringLiteral("value"));
    if (type == u"bool" && value.isBool())
        return value.toBool();
    if (type == u"int") {
        bool ok = false;
        const qint64 number = value.toString().toLongLong(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    if (type == u"double" && value.isDouble())
        return value.toDouble();
    if (type == u"string" && value.isString())
        return value.toString();
    if (type == u"data" && value.isString())
        return QByteArray::fromBase64(value.toString().toLatin1());
    if (type == u"date" && value.isString()) {
        const QDateTime date = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    if (type == u"list" && value.isArray()) {
        QVariantList items;
        for (const QJsonValue& item : value.toArray()) {
            const QVariant decoded = decode(item);
            if (decoded.isValid())
                items.append(decoded);
        }
        return items;
    }
    if (type == u"map" && value.isObject()) {
        QVariantMap items;
        const QJsonObject map = value.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            const QVariant decoded = decode(it.value());
            if (decoded.isValid())
                items.insert(it.key(), decoded);
        }
        return items;
    }
    return {};
}

} // namespace Platform
