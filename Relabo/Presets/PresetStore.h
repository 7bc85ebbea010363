#pragma once

#include "Relabo/Presets/Preset.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace Relabo {

// The presets file "presets.json": a list of {"id", "name", "rules"} objects,
// indented, every object's keys in sorted order. Reading is strict: one preset
// or rule that cannot be read makes the whole file unreadable.
//
// An unreadable file is never written over: load() sets it aside as
// "presets-unreadable.json" (or the first free name after it), so the user's
// presets can still be recovered by hand; should even that fail, this store
// writes nothing for the rest of its life.
class PresetStore {
public:
    explicit PresetStore(QString path);

    const QString& path() const { return m_path; }

    // The stored list; none when there is no file or it cannot be read.
    std::optional<QList<Preset>> load();
    // Writes the whole list atomically; failures leave the old file.
    void save(const QList<Preset>& presets) const;

    // The three presets a user sees before saving any, made afresh each time.
    static QList<Preset> starters();

    static QByteArray encode(const QList<Preset>& presets);
    static std::optional<QList<Preset>> decode(const QByteArray& data);

private:
    QString m_path;
    bool m_sealed = false;  // the file could not be read, nor set aside
};

} // namespace Relabo
