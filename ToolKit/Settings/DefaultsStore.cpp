#include "ToolKit/Settings/DefaultsStore.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <limits>

namespace ToolKit {
namespace {

bool isNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant& value)
{
    const int id = value.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

bool isText(const QVariant& value) { return value.metaType().id() == QMetaType::QString; }

} // namespace

std::optional<QString> DefaultsStore::string(const QString& key) const
{
    const QVariant value = object(key);
    if (isText(value))
        return value.toString();
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (isFloating(value))
        return QString::number(value.toDouble(), 'g', 15);
    if (isNumber(value))
        return QString::number(value.toLongLong());
    return std::nullopt;
}

std::optional<QStringList> DefaultsStore::stringArray(const QString& key) const
{
    const QVariant value = object(key);
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList();
    if (value.metaType().id() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList texts;
    for (const QVariant& item : value.toList()) {
        if (!isText(item))
            return std::nullopt;
        texts.append(item.toString());
    }
    return texts;
}

std::optional<QByteArray> DefaultsStore::data(const QString& key) const
{
    const QVariant value = object(key);
    if (value.metaType().id() == QMetaType::QByteArray)
        return value.toByteArray();
    return std::nullopt;
}

bool DefaultsStore::boolean(const QString& key) const
{
    const QVariant value = object(key);
    if (isNumber(value))
        return isFloating(value) ? value.toDouble() != 0.0 : value.toLongLong() != 0;
    if (isText(value)) {
        const QString lower = value.toString().toLower();
        return lower == u"yes" || lower == u"true" || lower == u"1";
    }
    return false;
}

qint64 DefaultsStore::integer(const QString& key) const
{
    const QVariant value = object(key);
    if (isFloating(value)) {
        const double number = std::trunc(value.toDouble());
        if (!std::isfinite(number) || number >= 9.2233720368547758e18 || number < -9.2233720368547758e18)
            return 0;
        return static_cast<qint64>(number);
    }
    if (isNumber(value))
        return value.toLongLong();
    if (!isText(value))
        return 0;
    QByteArray text = value.toString().toLatin1();
    // One sign at most: a leading "+" goes, and what is left may not carry another.
    if (text.startsWith('+')) {
        text.remove(0, 1);
        if (text.startsWith('-'))
            return 0;
    }
    if (text.isEmpty() || text.startsWith('+') || (text.startsWith('-') && text.size() == 1))
        return 0;
    qint64 result = 0;
    const char* end = text.constData() + text.size();
    const auto [ptr, ec] = std::from_chars(text.constData(), end, result);
    return (ec == std::errc() && ptr == end) ? result : 0;
}

double DefaultsStore::number(const QString& key) const
{
    const QVariant value = object(key);
    if (isFloating(value))
        return value.toDouble();
    if (isNumber(value))
        return static_cast<double>(value.toLongLong());
    if (!isText(value))
        return 0.0;
    const QString text = value.toString();
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return 0.0;
    // The C locale's reader would take "1,000" as a thousand: no grouping here.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double result = c.toDouble(text, &ok);
    return ok ? result : 0.0;
}

} // namespace ToolKit
