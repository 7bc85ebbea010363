#pragma once

#include "Loopra/Model/ExportFormat.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

class QWidget;

namespace Loopra {

// What the editor asks its user, behind an interface so tests and the
// self-test can answer. Each question is modal on `parent` when given and
// belongs to it: a parent that goes away ends the question as cancelled.
class Questions {
public:
    virtual ~Questions() = default;
    // A video to open; none when cancelled.
    virtual std::optional<QUrl> chooseVideo(QWidget* parent) = 0;
    // Where to save the export; none when cancelled. `original` is the
    // clip's own file, which is refused with a question of its own.
    virtual std::optional<QUrl> chooseExportPlace(QWidget* parent, ExportFormat format, const QString& suggestedName,
                                                  const QString& original) = 0;
    // True when the user quits anyway while an export runs.
    virtual bool confirmQuit(QWidget* parent, ExportFormat format) = 0;
    // Ends a question that is open now, as cancelled.
    virtual void endOpenQuestion() = 0;

    static QString quitTitle();
    static QString quitText(ExportFormat format);
};

// The questions as the desktop's file dialogs and message boxes.
class DialogQuestions : public Questions {
public:
    std::optional<QUrl> chooseVideo(QWidget* parent) override;
    std::optional<QUrl> chooseExportPlace(QWidget* parent, ExportFormat format, const QString& suggestedName,
                                          const QString& original) override;
    bool confirmQuit(QWidget* parent, ExportFormat format) override;
    void endOpenQuestion() override;

private:
    // The question on screen now; it belongs to its window.
    QPointer<QDialog> m_open;
};

// Answers given in advance, recording what was asked.
class ScriptedQuestions : public Questions {
public:
    std::optional<QUrl> videoAnswer;
    std::optional<QUrl> placeAnswer;
    bool quitAnswer = false;
    QStringList asked;       // "video", "place <suggested name>", "quit <text>"
    QList<QWidget*> parents; // the parent of each question

    std::optional<QUrl> chooseVideo(QWidget* parent) override;
    std::optional<QUrl> chooseExportPlace(QWidget* parent, ExportFormat format, const QString& suggestedName,
                                          const QString& original) override;
    bool confirmQuit(QWidget* parent, ExportFormat format) override;
    void endOpenQuestion() override {}
};

} // namespace Loopra
