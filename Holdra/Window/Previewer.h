#pragma once

#include <QList>
#include <QPointer>
#include <QUrl>

#include "Holdra/Window/PreviewWindow.h"

class QWidget;

namespace Holdra {

class PreviewWindow;


// The shelf's previews. Linux has no system-wide preview panel, so the shelf
// shows its own window: a picture at screen size, a PDF's first page or a
// frame of a video, the first lines of a text, else the file's icon, name and
// size. Space and a double click toggle it, it follows the picks, Escape closes it.
class Previewer {
public:
    Previewer();
    ~Previewer();

    QList<QUrl> urls() const { return m_urls; }
    bool isOpen() const;
    PreviewWindow* window() const { return m_window; }

    // A new list for an open preview (shown from its first item); an empty
    // list or the same list changes nothing.
    void update(const QList<QUrl>& urls);
    void close();
    // Closes an open preview; else opens one on a list that is not empty.
    void toggle(const QList<QUrl>& urls, QWidget* over);

private:
    QList<QUrl> m_urls;
    QPointer<PreviewWindow> m_window;
};

} // namespace Holdra
