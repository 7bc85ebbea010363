#pragma once

#include "Inkwen/Export/ExportFormat.h"
#include "Inkwen/Model/EditorTool.h"
#include "Inkwen/Model/MarkStyle.h"

#include <QHash>
#include <memory>

namespace Inkwen {

class SettingsStore;

// What the editor remembers between uses: the style of each kind, the last
// tool (never crop) and the last save format. Keeps no copy: every read goes
// to the store, every write straight into it. Nothing stored, or anything
// unreadable, reads as the standard value.
class InkwenSettings {
public:
    static constexpr const char* stylesKey = "styles";
    static constexpr const char* toolKey = "tool";
    static constexpr const char* exportFormatKey = "exportFormat";

    explicit InkwenSettings(std::shared_ptr<SettingsStore> store) : m_store(std::move(store)) {}

    SettingsStore& store() const { return *m_store; }

    // Every one of the ten kinds.
    QHash<MarkKind, MarkStyle> styles() const;
    // As compact JSON bytes; when they cannot be made the stored value stays
    // as it was.
    void setStyles(const QHash<MarkKind, MarkStyle>& styles);
    EditorTool tool() const;
    void setTool(EditorTool tool);
    ExportFormat exportFormat() const;
    void setExportFormat(ExportFormat format);

private:
    std::shared_ptr<SettingsStore> m_store;
};

} // namespace Inkwen
