#pragma once

#include <QJsonValue>
#include <QVariant>

namespace Platform {

// Settings values in JSON with their types kept: a stored false reads back as
// a Boolean, a 64-bit integer stays exact, bytes and dates keep their kind.
// Each value is written as {"type": ..., "value": ...}.
struct TypedJson {
    static QJsonValue encode(const QVariant& value);
    // An invalid QVariant for anything that does not read as a typed value.
    static QVariant decode(const QJsonValue& json);
};

} // namespace Platform
