#include "Lexmond/Controller/Services.h"

#include "Lexmond/History/GrabHistory.h"
#include "Lexmond/LexmondTool.h"
#include "Lexmond/Settings/Settings.h"
#include "Lexmond/Sound/SoundBox.h"

#include "ToolKit/Dialogs/ModalDialog.h"
#include "ToolKit/Host/ToolStore.h"
#include "ToolKit/HotKeys/HotKeys.h"

#include "Platform/Capture/ScreenCapture.h"
#include "Platform/Clipboard/Clipboard.h"
#include "Platform/Time/Scheduler.h"
#include "Platform/X11/SharedDragWatcher.h"
#include "Platform/X11/X11MouseMonitor.h"
#include "Platform/X11/X11Pasteboard.h"

#include <QFileDialog>

namespace Lexmond {

Services Services::program()
{
    static const std::unique_ptr<Platform::ScreenCapture> capture = Platform::ScreenCapture::make();
    const std::shared_ptr<Platform::X11::DragWatcher> watcher = Platform::X11::SharedDragWatcher::get();
    return Services{
        Settings::shared(),
        GrabHistory::shared(),
        Platform::Clipboard::system(),
        *capture,
        SoundBox::shared(),
        Platform::Scheduler::system(),
        ToolKit::HotKeys::shared(),
        [] { return ToolKit::ToolStore::showsInMenuBar(LexmondTool::info()); },
        [](QWidget* parent) -> std::optional<QUrl> {
            // Owned by its window: a window that goes ends the dialog as cancelled.
            ToolKit::ModalDialog<QFileDialog> dialog(parent, QStringLiteral("Grab text from image file"));
            dialog->setFileMode(QFileDialog::ExistingFile);
            dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Grab Text"));
            // Pictures only, as the image loader reads them.
            dialog->setNameFilter(QStringLiteral("Images (*.png *.jpg *.jpeg *.tif *.tiff *.webp *.heic *.heif *.avif *.gif *.bmp)"));
            if (!dialog.run() || dialog->selectedUrls().isEmpty())
                return std::nullopt;
            return dialog->selectedUrls().first();
        },
        true,
        std::make_shared<Platform::X11::X11MouseMonitor>(watcher),
        std::make_shared<Platform::X11::X11Pasteboard>(watcher),
    };
}

} // namespace Lexmond
