/*
 * Turns settings into plain stored values and back: the styles as one JSON object in bytes, the
 * tool and the format as text. Each read checks the stored type first and falls back to a standard
 * value, so damaged data costs the user a preference and not the editor. A reader and its writer
 * must agree on key, type and raw name.
 */
#include "Inkwen/Settings/InkwenSettings.h"

#include "Inkwen/Settings/SettingsStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaType>

namespace Inkwen {
namespace {

QString key(const char* name) { return QString::fromLatin1(name); }

// QVariant would readily turn the number 5 into "5"; comparing the type first makes such a value
// count as missing.
std::optional<QString> textOf(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    return value.toString();
}

} // namespace

QHash<MarkKind, MarkStyle> InkwenSettings::styles() const
{
    QHash<MarkKind, MarkStyle> styles;
    // Standard styles go in first and stored ones replace them, so a kind missing from the JSON
    // keeps its standard.
    for (MarkKind kind : MarkKinds::all())
        styles.insert(kind, MarkStyle::standard(kind));
    const QVariant stored = m_store->object(key(stylesKey));
    if (stored.metaType() != QMetaType::fromType<QByteArray>())
        return styles;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return styles;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        if (const auto kind = MarkKinds::fromRawValue(it.key()))
            styles.insert(*kind, MarkStyle::fromJson(it.value()));
    return styles;
}

void InkwenSettings::setStyles(const QHash<MarkKind, MarkStyle>& styles)
{
    QJsonObject object;
    for (auto it = styles.begin(); it != styles.end(); ++it)
        object.insert(MarkKinds::rawValue(it.key()), it.value().toJson());
    const QByteArray data = QJsonDocument(object).toJson(QJsonDocument::Compact);
    // An empty hash still gives the two bytes {} and is stored.
    if (data.isEmpty())
        return;
    m_store->set(data, key(stylesKey));
}

EditorTool InkwenSettings::tool() const
{
    // Crop is turned away here as well as in setTool, in case the store holds it.
    if (const auto text = textOf(m_store->object(key(toolKey))))
        if (const auto tool = EditorTools::fromRawValue(*text); tool && *tool != EditorTool::crop)
            return *tool;
    return EditorTool::arrow;
}

void InkwenSettings::setTool(EditorTool tool)
{
    if (tool == EditorTool::crop)
        return;
    m_store->set(EditorTools::rawValue(tool), key(toolKey));
}

ExportFormat InkwenSettings::exportFormat() const
{
    const auto text = textOf(m_store->object(key(exportFormatKey)));
    return text && *text == u"jpeg" ? ExportFormat::jpeg : ExportFormat::png;
}

void InkwenSettings::setExportFormat(ExportFormat format)
{
    m_store->set(ExportFormats::rawValue(format), key(exportFormatKey));
}

} // namespace Inkwen
