#pragma once

#include "ToolKit/Export/FormatPicker.h"

#include <QList>
#include <type_traits>

namespace ToolKit {

// The format chooser in a tool's own formats. Formats gives all() (the menu's
// order) and title(format) (a row's text).
template <typename Formats>
class FormatPickerOf : public FormatPicker {
public:
    using Format = std::decay_t<decltype(Formats::all().front())>;

    FormatPickerOf(Format selected, std::function<void(Format)> onChange, QWidget* parent = nullptr)
        : FormatPicker(titles(), int(Formats::all().indexOf(selected)),
                       [onChange = std::move(onChange)](int row) {
                           if (onChange)
                               onChange(Formats::all().value(row));
                       },
                       parent)
    {
    }

    Format selected() const { return Formats::all().value(selectedRow()); }

private:
    static QStringList titles()
    {
        QStringList list;
        for (const Format format : Formats::all())
            list << Formats::title(format);
        return list;
    }
};

} // namespace ToolKit
