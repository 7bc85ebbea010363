#pragma once

#include "Kadrel/Export/ExportFormat.h"
#include "Kadrel/Window/FormatPicker.h"

#include <QFileDialog>

namespace Kadrel {

// The save panel: the name field filled in, the format chooser below it, and
// the allowed type following the chosen format. Qt's own dialog, since the
// desktop's cannot carry the chooser.
class SavePanel : public QFileDialog {
    Q_OBJECT
public:
    SavePanel(const QString& suggestedName, ExportFormat initial, QWidget* parent = nullptr);

    FormatPicker* picker() const { return m_picker; }
    ExportFormat format() const;

private:
    void allow(ExportFormat format);

    FormatPicker* m_picker = nullptr;
};

} // namespace Kadrel
