#pragma once

#include <QWidget>

#include <memory>

namespace Leafrin {

class AppModel;
class MainView;
class ThumbnailCache;

// The embedded workbench over the sample model, for a host's preview: the
// demo report open on the organise tool. The demo files are gone before the
// view shows (the model keeps what it read); the view owns its model and its
// page pictures.
class PreviewView : public QWidget {
    Q_OBJECT
public:
    // None when the demo files cannot be written.
    static PreviewView* make();
    ~PreviewView() override;

    AppModel* model() const { return m_model.get(); }
    MainView* mainView() const { return m_view; }

private:
    PreviewView(std::unique_ptr<AppModel> model, std::unique_ptr<ThumbnailCache> cache);

    std::unique_ptr<ThumbnailCache> m_cache;
    std::unique_ptr<AppModel> m_model;
    MainView* m_view;
};

} // namespace Leafrin
