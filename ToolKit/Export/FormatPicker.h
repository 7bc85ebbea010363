#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

class QComboBox;

namespace ToolKit {

// A save panel's format chooser: "Format:" and a menu of the given titles.
// It speaks in rows; FormatPickerOf speaks in a tool's own formats.
class FormatPicker : public QWidget {
    Q_OBJECT
public:
    // A selected row outside the titles shows the first.
    FormatPicker(const QStringList& titles, int selected, std::function<void(int)> onChange,
                 QWidget* parent = nullptr);

    int selectedRow() const { return m_selected; }
    QComboBox* menu() const { return m_menu; }

    // The menu's action: the chosen row (one outside the menu counts as the
    // nearest end) becomes the selection and is passed on.
    void changed(int index);

private:
    int m_selected = 0;
    int m_rows = 0;
    std::function<void(int)> m_onChange;
    QComboBox* m_menu = nullptr;
};

} // namespace ToolKit
