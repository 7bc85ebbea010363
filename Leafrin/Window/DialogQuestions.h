#pragma once

#include "Leafrin/Model/FileQuestions.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace Leafrin {

// The workbench's file questions as dialogs: file dialogs for files and
// folders, a message box for a refused destination and a small password
// dialog. Each is modal on the workbench window when there is one and
// belongs to it: a window that goes away ends the question as cancelled.
class DialogQuestions : public FileQuestions {
public:
    // The window the dialogs belong to, asked at each question (none: the
    // dialogs stand alone).
    explicit DialogQuestions(std::function<QWidget*()> window = {});

    QList<QUrl> askForFiles(bool multiple, bool images) override;
    std::optional<QUrl> askForFolder(const std::optional<QUrl>& start, const QString& message) override;
    std::optional<QUrl> askForSignaturePicture() override;
    std::optional<QString> askForPassword(const QString& fileName, bool retry) override;

    // The name filters of the file dialogs: PDF, or PDF then pictures.
    static QStringList filters(bool images);

protected:
    std::optional<QUrl> showSavePanel(const QString& name, const std::optional<QString>& folder) override;
    bool askToChooseAgain(const QString& fileName) override;

private:
    QWidget* window() const { return m_window ? m_window() : nullptr; }
    std::function<QWidget*()> m_window;
};

} // namespace Leafrin
