/*
 * Extends Qt's file dialog with a format picker whose choice drives the filter, the default suffix
 * and the typed name. The constructor and the picker's callback both go through allow(), so these
 * three change together.
 */
#include "Kadrel/Window/SavePanel.h"

#include "Kadrel/Window/FormatPicker.h"

#include <QFileInfo>
#include <QGridLayout>

namespace Kadrel {
namespace {

QString filterOf(ExportFormat format)
{
    return format == ExportFormat::jpeg ? QStringLiteral("JPEG image (*.jpg *.jpeg)") : QStringLiteral("PNG image (*.png)");
}

} // namespace

SavePanel::SavePanel(const QString& suggestedName, ExportFormat initial, QWidget* parent) : QFileDialog(parent)
{
    // Must come before layout() is used: a native dialog has no Qt layout to add the picker to.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setWindowTitle(QStringLiteral("Save Image"));
    m_picker = new FormatPicker(initial, [this](ExportFormat format) { allow(format); }, this);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_picker, grid->rowCount(), 0, 1, grid->columnCount());
    allow(initial);
    // Comes after allow(), which works on whatever name is already selected.
    selectFile(suggestedName + u'.' + ExportFormats::extension(initial));
}

ExportFormat SavePanel::format() const { return m_picker->selected(); }

void SavePanel::allow(ExportFormat format)
{
    setNameFilter(filterOf(format));
    setDefaultSuffix(ExportFormats::extension(format));
    // The typed name follows the format's extension.
    const QStringList chosen = selectedFiles();
    if (!chosen.isEmpty()) {
        const QFileInfo info(chosen.first());
        // Cuts only the last suffix: "a.b.png" keeps "a.b" and gets the new extension. An empty
        // base name is left alone.
        if (!info.completeBaseName().isEmpty())
            selectFile(info.completeBaseName() + u'.' + ExportFormats::extension(format));
    }
}

} // namespace Kadrel
