#include "Relabo/Presets/PresetStore.h"

#include "Platform/Files/NoReplace.h"
#include "Platform/Files/StoreFile.h"
#include "Relabo/Rules/RuleJson.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Relabo {

PresetStore::PresetStore(QString path)
    : m_path(std::move(path))
{
}

QByteArray PresetStore::encode(const QList<Preset>& presets)
{
    // QJsonObject keeps its keys sorted, so every object is written in key order.
    QJsonArray list;
    for (const Preset& preset : presets) {
        list.append(QJsonObject{{QStringLiteral("id"), RuleJson::uuidText(preset.id)},
                                {QStringLiteral("name"), preset.name},
                                {QStringLiteral("rules"), RuleJson::encode(preset.rules)}});
    }
    return QJsonDocument(list).toJson(QJsonDocument::Indented);
}

std::optional<QList<Preset>> PresetStore::decode(const QByteArray& data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<Preset> presets;
    for (const QJsonValue& value : document.array()) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject object = value.toObject();
        const QJsonValue id = object.value(QStringLiteral("id"));
        const QJsonValue name = object.value(QStringLiteral("name"));
        if (!id.isString() || !RuleJson::isUuidText(id.toString()) || !name.isString())
            return std::nullopt;
        auto rules = RuleJson::decodeList(object.value(QStringLiteral("rules")));
        if (!rules)
            return std::nullopt;
        presets.append(Preset{QUuid::fromString(id.toString()), name.toString(), *rules});
    }
    return presets;
}

std::optional<QList<Preset>> PresetStore::load()
{
    // Read without waiting and only so far: what is no preset file (a pipe,
    // a device, a folder, one past any size of ours) is set aside as an
    // unreadable one is.
    const Platform::StoreFile::Contents contents = Platform::StoreFile::read(m_path);
    if (contents.state == Platform::StoreFile::State::missing)
        return std::nullopt;
    if (contents.state == Platform::StoreFile::State::read) {
        if (auto presets = decode(contents.bytes))
            return presets;
    }
    const QFileInfo info(m_path);
    const QUrl folder = ToolKit::FileJobPlace::folderUrl(info.absolutePath());
    const QUrl aside = ToolKit::FileJobPlace::unused(QStringLiteral("presets-unreadable.json"), folder);
    if (!Platform::NoReplace::rename(m_path, aside.toLocalFile()))
        m_sealed = true;
    return std::nullopt;
}

void PresetStore::save(const QList<Preset>& presets) const
{
    if (m_sealed)
        return;
    Platform::StoreFile::write(m_path, encode(presets));
}

QList<Preset> PresetStore::starters()
{
    TemplateRule byDate;
    byDate.pattern = QStringLiteral("{date}_{n}");
    byDate.dateSource = DateSource::captured;

    TemplateRule inOrder;
    inOrder.pattern = QStringLiteral("{parent}-{n}");

    const ExtensionRule lowerExtension{ExtensionMode::lower, {}};

    return {
        Preset{QUuid::createUuid(), QStringLiteral("Photos by date taken"),
               {Rule::make(byDate), Rule::make(lowerExtension)}},
        Preset{QUuid::createUuid(), QStringLiteral("Number in order"), {Rule::make(inOrder)}},
        Preset{QUuid::createUuid(), QStringLiteral("Tidy for the web"),
               {Rule::make(CaseRule{CaseMode::kebab}), Rule::make(lowerExtension)}},
    };
}

} // namespace Relabo
