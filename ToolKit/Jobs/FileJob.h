#pragma once

#include <QMetaType>
#include <QString>
#include <optional>

namespace ToolKit {

// One thing a tool offers to do to a set of dropped files.
struct FileJob {
    QString id;       // short and lower-case, unique within the tool ("fit-200kb")
    QString title;    // the words on the tile ("Under 200 KB")
    QString symbol;   // a symbol picture name
    bool opens = false;              // done by opening the tool with the files
    std::optional<QString> family;   // jobs that are ways of doing one thing
    std::optional<QString> option;   // this way's short label within its family
    bool preferred = false;          // the family's usual way

    FileJob() = default;
    FileJob(QString id, QString title, QString symbol, bool opens,
            std::optional<QString> family, std::optional<QString> option, bool preferred)
        : id(std::move(id)), title(std::move(title)), symbol(std::move(symbol)), opens(opens),
          family(std::move(family)), option(std::move(option)), preferred(preferred)
    {
    }

    friend bool operator==(const FileJob&, const FileJob&) = default;
};

} // namespace ToolKit

Q_DECLARE_METATYPE(ToolKit::FileJob)
