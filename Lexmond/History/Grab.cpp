#include "Lexmond/History/Grab.h"

#include <QJsonValue>

namespace Lexmond {
namespace {

// The history file counts seconds from 1 January 2001 UTC.
constexpr qint64 referenceEpochSeconds = 978'307'200;

} // namespace

Grab Grab::make(const QString& text, std::optional<QString> codeKind)
{
    return {QUuid::createUuid(), text, QDateTime::currentDateTimeUtc(), std::move(codeKind)};
}

QJsonObject Grab::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper());
    object.insert(QStringLiteral("text"), text);
    object.insert(QStringLiteral("date"), double(date.toMSecsSinceEpoch()) / 1000.0 - double(referenceEpochSeconds));
    if (codeKind)
        object.insert(QStringLiteral("codeKind"), *codeKind);
    return object;
}

std::optional<Grab> Grab::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue text = object.value(QStringLiteral("text"));
    const QJsonValue date = object.value(QStringLiteral("date"));
    const QJsonValue kind = object.value(QStringLiteral("codeKind"));
    if (!id.isString() || !text.isString() || !date.isDouble())
        return std::nullopt;
    const QUuid uuid = QUuid::fromString(id.toString());
    if (uuid.isNull())
        return std::nullopt;
    if (!kind.isUndefined() && !kind.isNull() && !kind.isString())
        return std::nullopt;

    Grab grab;
    grab.id = uuid;
    grab.text = text.toString();
    const double seconds = date.toDouble() + double(referenceEpochSeconds);
    grab.date = QDateTime::fromMSecsSinceEpoch(qRound64(seconds * 1000.0), Qt::UTC);
    if (kind.isString())
        grab.codeKind = kind.toString();
    return grab;
}

} // namespace Lexmond
