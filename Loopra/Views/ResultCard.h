#pragma once

#include "Loopra/Model/ExportState.h"

#include "Platform/Time/PassingValue.h"

#include <QPointer>
#include <QWidget>

namespace Platform {
class Clipboard;
}
namespace ToolKit {
class FrostButton;
class FrostCallout;
class FrostLabel;
}

namespace Loopra {

class ClipModel;

// The finished file: its name and facts, dragged out from the card, copied,
// or shown in its folder.
class ResultCard : public QWidget {
    Q_OBJECT
public:
    // A GIF smaller than this goes on the clipboard with its own data too.
    static constexpr qint64 copyDataLimit = 40'000'000;
    // How long the Copy button reads "Copied" (or "Couldn't copy"), in milliseconds.
    static constexpr int copiedFor = 1500;

    ResultCard(ClipModel* model, Platform::Clipboard& clipboard, QWidget* parent = nullptr);

    // Puts the file on the clipboard; "Copied" shows for 1.5 s from the
    // clipboard's answer, or "Couldn't copy" when another program keeps the
    // clipboard.
    void copy();
    void showInFolder();
    QString copyTitle() const;
    QString titleShown() const;
    QString detailShown() const;
    // "2.41 MB · 480 × 270 · 45 frames · 3.0 s".
    static QString detailLine(const ExportOutcome& outcome);
    // What Copy puts on the clipboard for an outcome: the URL, and a small
    // GIF's bytes as "image/gif".
    static QMap<QString, QByteArray> clipboardData(const ExportOutcome& outcome);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void refresh();
    void showCopied();

    QPointer<ClipModel> m_model;
    Platform::Clipboard& m_clipboard;
    QPointer<ToolKit::FrostCallout> m_card;
    QPointer<ToolKit::FrostLabel> m_detail;
    QPointer<ToolKit::FrostButton> m_copy;
    ExportOutcome m_shown;
    // Whether the clipboard took the latest press's copy, while the button says so.
    Platform::PassingValue<bool> m_copied;
    QPointF m_press;
};

} // namespace Loopra
