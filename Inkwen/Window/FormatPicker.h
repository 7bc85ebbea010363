#pragma once

#include "Inkwen/Export/ExportFormat.h"

#include <QWidget>
#include <functional>

class QComboBox;

namespace Inkwen {

// The save panel's format chooser: "Format:" and a menu of PNG and JPEG.
class FormatPicker : public QWidget {
    Q_OBJECT
public:
    FormatPicker(ExportFormat selected, std::function<void(ExportFormat)> onChange, QWidget* parent = nullptr);

    ExportFormat selected() const { return m_selected; }
    QComboBox* menu() const { return m_menu; }

    // The menu's action: the chosen row (a negative one counts as the first)
    // becomes the selection and is passed on.
    void changed(int index);

    // "PNG (sharpest)", "JPEG (smaller file)".
    static QString title(ExportFormat format);

private:
    ExportFormat m_selected;
    std::function<void(ExportFormat)> m_onChange;
    QComboBox* m_menu = nullptr;
};

} // namespace Inkwen
