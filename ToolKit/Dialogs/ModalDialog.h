#pragma once

#include "ToolKit/Host/ToolHost.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace ToolKit {

// A question asked in a modal dialog that waits for its answer.
//
// The dialog lives on the heap and belongs to its parent window, so a window
// that goes away while the dialog waits (its tool is turned off or the
// application quits) takes the dialog with it; the wait then ends as a
// cancel. A quit ends every waiting dialog the same way, and no dialog starts
// once the application is quitting. The holder deletes the dialog when it
// goes out of scope, unless the parent already has.
//
//     ModalDialog<QFileDialog> dialog(window, title);
//     dialog->setFileMode(QFileDialog::ExistingFile);
//     if (!dialog.run())
//         return std::nullopt;          // cancelled, ended, or gone
//     return dialog->selectedUrls();
//
// After a run that returned false the dialog may be gone: only `isAlive()`
// and another run may be used then. Code after the run must not rely on
// objects the ended tool owned either: a turned-off tool can be gone.
template <typename Dialog>
class ModalDialog {
public:
    template <typename... Arguments>
    explicit ModalDialog(Arguments&&... arguments) : m_dialog(new Dialog(std::forward<Arguments>(arguments)...))
    {
        if (m_dialog->parentWidget())
            m_dialog->setWindowModality(Qt::WindowModal);
        else
            m_dialog->setWindowModality(Qt::ApplicationModal);
    }
    ~ModalDialog() { delete m_dialog.data(); }
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    Dialog* operator->() const { return m_dialog.data(); }
    Dialog* get() const { return m_dialog.data(); }
    bool isAlive() const { return !m_dialog.isNull(); }

    // Shows the dialog and waits; true only when it was accepted and is
    // still there to be read.
    bool run() { return exec() == QDialog::Accepted; }

    // The dialog's result: QDialog::Rejected as well when it was ended from
    // outside, deleted while waiting, or never shown because the
    // application is quitting.
    int exec()
    {
        if (!m_dialog || ToolHost::shared().isQuitting)
            return QDialog::Rejected;
        const int result = m_dialog->exec();
        return m_dialog ? result : int(QDialog::Rejected);
    }

private:
    QPointer<Dialog> m_dialog;
};

// Ends, as cancelled, every dialog that belongs to the window and waits now:
// for a window that is about to go while code below the dialogs' waits is
// still on the stack (it is then deleted later, not at once).
inline void endQuestions(QWidget* window)
{
    if (!window)
        return;
    for (QDialog* dialog : window->findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        if (dialog->isVisible())
            dialog->reject();
}

} // namespace ToolKit
