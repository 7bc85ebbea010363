#pragma once

#include <QWidget>

#include <memory>

namespace Leafrin {

class AppModel;

// The embedded workbench over a sample model of its own: a few PDFs made in
// code in a "Leafrin-demo-" folder of the temporary folder, which goes when
// the view goes. Settings and questions are in memory only.
class PreviewView : public QWidget {
    Q_OBJECT
public:
    // None when the sample files cannot be written.
    static PreviewView* make();
    ~PreviewView() override;

    QString folder() const { return m_folder; }
    AppModel* model() const { return m_model.get(); }

private:
    PreviewView(QString folder, std::unique_ptr<AppModel> model);

    QString m_folder;
    std::unique_ptr<AppModel> m_model;
};

} // namespace Leafrin
