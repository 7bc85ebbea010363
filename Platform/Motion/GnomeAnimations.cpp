// GIO's headers name struct members "signals", which Qt defines as a keyword;
// they come first and without it.
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include "Platform/Motion/GnomeAnimations.h"

#include <memory>

namespace Platform {
namespace {

constexpr const char* schemaId = "org.gnome.desktop.interface";
constexpr const char* key = "enable-animations";

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct UnrefSource {
    void operator()(GSettingsSchemaSource* source) const { g_settings_schema_source_unref(source); }
};
struct UnrefSchema {
    void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
};

// The key from a source of schemas, through a back end (the user's own when none).
std::optional<bool> read(GSettingsSchemaSource* source, GSettingsBackend* backend)
{
    if (!source)
        return std::nullopt;
    const std::unique_ptr<GSettingsSchema, UnrefSchema> schema(g_settings_schema_source_lookup(source, schemaId, TRUE));
    if (!schema || !g_settings_schema_has_key(schema.get(), key))
        return std::nullopt;
    const std::unique_ptr<GSettings, Unref> settings(g_settings_new_full(schema.get(), backend, nullptr));
    return g_settings_get_boolean(settings.get(), key) != FALSE;
}

} // namespace

std::optional<bool> GnomeAnimations::enabled()
{
    return read(g_settings_schema_source_get_default(), nullptr);
}

std::optional<bool> GnomeAnimations::enabled(const QString& schemaFolder, const QString& keyFile)
{
    GError* error = nullptr;
    const std::unique_ptr<GSettingsSchemaSource, UnrefSource> source(
        g_settings_schema_source_new_from_directory(schemaFolder.toUtf8().constData(), nullptr, FALSE, &error));
    if (error)
        g_error_free(error);
    const std::unique_ptr<GSettingsBackend, Unref> backend(
        g_keyfile_settings_backend_new(keyFile.toUtf8().constData(), "/", nullptr));
    return read(source.get(), backend.get());
}

} // namespace Platform
