#pragma once

// Answers the next file dialog a window shows, the way a person does: once
// the dialog is on screen, whatever else happens meanwhile is done (another
// program removes a folder), then the path is put into the dialog's name
// field and Return is pressed. Qt's own dialog only: the one
// the tools' windows show under the offscreen platform and wherever the
// desktop's cannot be used.
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <functional>

namespace TestSupport {

class FileDialogAnswer : public QObject {
public:
    // `meanwhile` runs once the dialog shows, before anything is typed.
    explicit FileDialogAnswer(QString path, std::function<void()> meanwhile = {})
        : m_path(std::move(path)), m_meanwhile(std::move(meanwhile))
    {
        qApp->installEventFilter(this);
    }
    ~FileDialogAnswer() override { qApp->removeEventFilter(this); }

    // How many dialogs were shown, and so answered (one at most).
    int shown() const { return m_shown; }
    // The title of the dialog that was answered.
    const QString& title() const { return m_title; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || m_shown > 0)
            return false;
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        if (!dialog)
            return false;
        ++m_shown;
        m_title = dialog->windowTitle();
        // Typed once the dialog's own wait has begun, as a person would.
        QPointer<QFileDialog> shownDialog(dialog);
        QMetaObject::invokeMethod(
            dialog,
            [this, shownDialog] {
                if (shownDialog)
                    answer(*shownDialog);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    void answer(QFileDialog& dialog)
    {
        if (m_meanwhile)
            m_meanwhile();
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) {
            dialog.reject();
            return;
        }
        // Pasted whole rather than typed key by key: typing opens the
        // name's completions, which would take the Return for themselves.
        name->setFocus();
        name->setText(m_path);
        QTest::keyClick(name, Qt::Key_Return);
    }

    QString m_path;
    std::function<void()> m_meanwhile;
    int m_shown = 0;
    QString m_title;
};

} // namespace TestSupport
