#pragma once

#include <QList>
#include <QUrl>
#include <functional>

namespace Catch {

// What a face of the catcher lets the user do from its views once a job has
// run: show the files, undo, mute the app the drag began in, pause, open the
// settings, and drag a result out. The views call them; the catcher sets them.
// Each does nothing by default.
struct CatcherActions {
    std::function<void(const QList<QUrl>&)> reveal = [](const QList<QUrl>&) {};
    std::function<void()> undo = [] {};
    std::function<void()> mute = [] {};
    std::function<void()> pause = [] {};
    std::function<void()> settings = [] {};
    std::function<void()> draggingOut = [] {};
};

} // namespace Catch
