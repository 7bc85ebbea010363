#include "Relabo/Renamer/Batch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <cmath>

namespace Relabo {
namespace {

// Seconds between the Unix epoch and 1 January 2001, the stored dates' origin.
constexpr double referenceOffset = 978307200.0;

} // namespace

QByteArray Batch::toJson() const
{
    QJsonArray list;
    for (const Move& move : moves)
        list.append(QJsonObject{{QStringLiteral("from"), move.from}, {QStringLiteral("to"), move.to}});
    const double seconds = double(date.toMSecsSinceEpoch()) / 1000.0 - referenceOffset;
    return QJsonDocument(QJsonObject{{QStringLiteral("date"), seconds}, {QStringLiteral("moves"), list}})
        .toJson(QJsonDocument::Compact);
}

std::optional<Batch> Batch::fromJson(const QByteArray& data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue date = object.value(QStringLiteral("date"));
    const QJsonValue moves = object.value(QStringLiteral("moves"));
    if (!date.isDouble() || !std::isfinite(date.toDouble()) || !moves.isArray())
        return std::nullopt;

    Batch batch;
    batch.date = QDateTime::fromMSecsSinceEpoch(qint64(std::llround((date.toDouble() + referenceOffset) * 1000.0)),
                                                QTimeZone::utc());
    for (const QJsonValue& value : moves.toArray()) {
        const QJsonObject move = value.toObject();
        const QJsonValue from = move.value(QStringLiteral("from"));
        const QJsonValue to = move.value(QStringLiteral("to"));
        if (!value.isObject() || !from.isString() || !to.isString())
            return std::nullopt;
        batch.moves.append(Move{from.toString(), to.toString()});
    }
    return batch;
}

} // namespace Relabo
