#include "Relabo/Rules/RuleJson.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QVariant>

#include <cmath>

namespace Relabo {
namespace {

// Reads one payload object strictly; the first refusal is kept.
class Fields {
public:
    Fields(const QJsonObject& object, QString* error)
        : m_object(object), m_error(error)
    {
    }

    bool ok() const { return m_ok; }

    QString text(const char* key)
    {
        const QJsonValue value = find(key);
        if (!value.isString())
            return refuse(key, "a text"), QString();
        return value.toString();
    }

    bool flag(const char* key)
    {
        const QJsonValue value = find(key);
        if (!value.isBool())
            return refuse(key, "true or false"), false;
        return value.toBool();
    }

    qint64 integer(const char* key)
    {
        const QJsonValue value = find(key);
        if (value.isDouble()) {
            const QVariant number = value.toVariant();
            if (number.metaType().id() == QMetaType::LongLong)
                return number.toLongLong();
            const double d = value.toDouble();
            if (std::isfinite(d) && d == std::trunc(d) && d >= -9.2e18 && d <= 9.2e18)
                return qint64(d);
        }
        refuse(key, "a whole number");
        return 0;
    }

    template <typename E>
    E choice(const char* key, E otherwise)
    {
        const QJsonValue value = find(key);
        if (value.isString()) {
            if (const auto chosen = RawValues<E>::from(value.toString()))
                return *chosen;
        }
        refuse(key, "one of its names");
        return otherwise;
    }

private:
    QJsonValue find(const char* key) const { return m_object.value(QLatin1String(key)); }

    void refuse(const char* key, const char* wanted)
    {
        if (m_ok && m_error) {
            *m_error = find(key).isUndefined()
                           ? QStringLiteral("The key \u201C%1\u201D is missing").arg(QLatin1String(key))
                           : QStringLiteral("The key \u201C%1\u201D needs %2").arg(QLatin1String(key), QLatin1String(wanted));
        }
        m_ok = false;
    }

    QJsonObject m_object;
    QString* m_error;
    bool m_ok = true;
};

QJsonObject payload(const ReplaceRule& rule)
{
    return {{QStringLiteral("find"), rule.find},
            {QStringLiteral("with"), rule.with},
            {QStringLiteral("regex"), rule.regex},
            {QStringLiteral("caseSensitive"), rule.caseSensitive},
            {QStringLiteral("includeExtension"), rule.includeExtension}};
}

QJsonObject payload(const AddRule& rule)
{
    return {{QStringLiteral("text"), rule.text},
            {QStringLiteral("placement"), RawValues<Placement>::raw(rule.placement)},
            {QStringLiteral("index"), rule.index}};
}

QJsonObject payload(const RemoveRule& rule)
{
    return {{QStringLiteral("mode"), RawValues<RemoveMode>::raw(rule.mode)},
            {QStringLiteral("count"), rule.count},
            {QStringLiteral("from"), rule.from}};
}

QJsonObject payload(const NumberRule& rule)
{
    return {{QStringLiteral("start"), rule.start},
            {QStringLiteral("step"), rule.step},
            {QStringLiteral("padding"), rule.padding},
            {QStringLiteral("placement"), RawValues<Placement>::raw(rule.placement)},
            {QStringLiteral("index"), rule.index},
            {QStringLiteral("separator"), rule.separator},
            {QStringLiteral("perFolder"), rule.perFolder}};
}

QJsonObject payload(const DateRule& rule)
{
    return {{QStringLiteral("source"), RawValues<DateSource>::raw(rule.source)},
            {QStringLiteral("format"), rule.format},
            {QStringLiteral("placement"), RawValues<Placement>::raw(rule.placement)},
            {QStringLiteral("index"), rule.index},
            {QStringLiteral("separator"), rule.separator},
            {QStringLiteral("fallback"), rule.fallback}};
}

QJsonObject payload(const CaseRule& rule)
{
    return {{QStringLiteral("mode"), RawValues<CaseMode>::raw(rule.mode)}};
}

QJsonObject payload(const ExtensionRule& rule)
{
    return {{QStringLiteral("mode"), RawValues<ExtensionMode>::raw(rule.mode)},
            {QStringLiteral("replacement"), rule.replacement}};
}

QJsonObject payload(const TemplateRule& rule)
{
    return {{QStringLiteral("template"), rule.pattern},
            {QStringLiteral("start"), rule.start},
            {QStringLiteral("step"), rule.step},
            {QStringLiteral("padding"), rule.padding},
            {QStringLiteral("perFolder"), rule.perFolder},
            {QStringLiteral("dateSource"), RawValues<DateSource>::raw(rule.dateSource)},
            {QStringLiteral("dateFormat"), rule.dateFormat},
            {QStringLiteral("fallback"), rule.fallback}};
}

Rule::Kind readPayload(qsizetype caseIndex, Fields& f)
{
    switch (caseIndex) {
    case 0: {
        ReplaceRule rule;
        rule.find = f.text("find");
        rule.with = f.text("with");
        rule.regex = f.flag("regex");
        rule.caseSensitive = f.flag("caseSensitive");
        rule.includeExtension = f.flag("includeExtension");
        return rule;
    }
    case 1: {
        AddRule rule;
        rule.text = f.text("text");
        rule.placement = f.choice("placement", rule.placement);
        rule.index = f.integer("index");
        return rule;
    }
    case 2: {
        RemoveRule rule;
        rule.mode = f.choice("mode", rule.mode);
        rule.count = f.integer("count");
        rule.from = f.integer("from");
        return rule;
    }
    case 3: {
        NumberRule rule;
        rule.start = f.integer("start");
        rule.step = f.integer("step");
        rule.padding = f.integer("padding");
        rule.placement = f.choice("placement", rule.placement);
        rule.index = f.integer("index");
        rule.separator = f.text("separator");
        rule.perFolder = f.flag("perFolder");
        return rule;
    }
    case 4: {
        DateRule rule;
        rule.source = f.choice("source", rule.source);
        rule.format = f.text("format");
        rule.placement = f.choice("placement", rule.placement);
        rule.index = f.integer("index");
        rule.separator = f.text("separator");
        rule.fallback = f.flag("fallback");
        return rule;
    }
    case 5: {
        CaseRule rule;
        rule.mode = f.choice("mode", rule.mode);
        return rule;
    }
    case 6: {
        ExtensionRule rule;
        rule.mode = f.choice("mode", rule.mode);
        rule.replacement = f.text("replacement");
        return rule;
    }
    default: {
        TemplateRule rule;
        rule.pattern = f.text("template");
        rule.start = f.integer("start");
        rule.step = f.integer("step");
        rule.padding = f.integer("padding");
        rule.perFolder = f.flag("perFolder");
        rule.dateSource = f.choice("dateSource", rule.dateSource);
        rule.dateFormat = f.text("dateFormat");
        rule.fallback = f.flag("fallback");
        return rule;
    }
    }
}

bool refuse(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

QString RuleJson::uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

bool RuleJson::isUuidText(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return form.match(text).hasMatch();
}

QString RuleJson::wrongKeyCount() { return QStringLiteral("Invalid number of keys found, expected one."); }

QJsonObject RuleJson::encode(const Rule& rule)
{
    const QJsonObject body = std::visit([](const auto& payloadValue) { return payload(payloadValue); }, rule.kind);
    const QJsonObject kind{{Rule::caseName(rule.kind), QJsonObject{{QStringLiteral("_0"), body}}}};
    return {{QStringLiteral("id"), uuidText(rule.id)},
            {QStringLiteral("enabled"), rule.enabled},
            {QStringLiteral("kind"), kind}};
}

QJsonArray RuleJson::encode(const QList<Rule>& rules)
{
    QJsonArray array;
    for (const Rule& rule : rules)
        array.append(encode(rule));
    return array;
}

QByteArray RuleJson::encodeList(const QList<Rule>& rules)
{
    return QJsonDocument(encode(rules)).toJson(QJsonDocument::Compact);
}

std::optional<Rule> RuleJson::decode(const QJsonValue& value, QString* error)
{
    if (!value.isObject())
        return refuse(error, QStringLiteral("A rule must be an object")), std::nullopt;
    const QJsonObject object = value.toObject();

    const QJsonValue id = object.value(QStringLiteral("id"));
    if (!id.isString() || !isUuidText(id.toString()))
        return refuse(error, QStringLiteral("A rule needs an id")), std::nullopt;
    const QJsonValue enabled = object.value(QStringLiteral("enabled"));
    if (!enabled.isBool())
        return refuse(error, QStringLiteral("A rule needs \u201Cenabled\u201D")), std::nullopt;
    const QJsonValue kindValue = object.value(QStringLiteral("kind"));
    if (!kindValue.isObject())
        return refuse(error, QStringLiteral("A rule needs a kind")), std::nullopt;

    const QJsonObject kind = kindValue.toObject();
    const QStringList names = Rule::caseNames();
    qsizetype found = -1;
    int count = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (kind.contains(names[i])) {
            found = i;
            ++count;
        }
    }
    if (count != 1)
        return refuse(error, wrongKeyCount()), std::nullopt;

    const QJsonValue caseValue = kind.value(names[found]);
    if (!caseValue.isObject() || !caseValue.toObject().value(QStringLiteral("_0")).isObject())
        return refuse(error, QStringLiteral("The kind \u201C%1\u201D needs \u201C_0\u201D").arg(names[found])),
               std::nullopt;

    Fields fields(caseValue.toObject().value(QStringLiteral("_0")).toObject(), error);
    Rule rule;
    rule.kind = readPayload(found, fields);
    if (!fields.ok())
        return std::nullopt;
    rule.id = QUuid::fromString(id.toString());
    rule.enabled = enabled.toBool();
    return rule;
}

std::optional<QList<Rule>> RuleJson::decodeList(const QJsonValue& value, QString* error)
{
    if (!value.isArray())
        return refuse(error, QStringLiteral("Rules must be a list")), std::nullopt;
    QList<Rule> rules;
    for (const QJsonValue& item : value.toArray()) {
        auto rule = decode(item, error);
        if (!rule)
            return std::nullopt;
        rules.append(*rule);
    }
    return rules;
}

std::optional<QList<Rule>> RuleJson::decodeList(const QByteArray& data, QString* error)
{
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &parse);
    if (parse.error != QJsonParseError::NoError)
        return refuse(error, parse.errorString()), std::nullopt;
    if (!document.isArray())
        return refuse(error, QStringLiteral("Rules must be a list")), std::nullopt;
    return decodeList(QJsonValue(document.array()), error);
}

} // namespace Relabo
