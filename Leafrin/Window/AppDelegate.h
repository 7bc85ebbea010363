#pragma once

#include "Leafrin/Model/AppModel.h"

#include <QObject>

#include <memory>

namespace Leafrin {

// The started PDF tool's controller: it owns the workbench model and the
// file questions it asks.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    AppModel* model() const { return m_model.get(); }
    void setModel(std::unique_ptr<AppModel> model);

    // Ends everything it holds; the model goes.
    void close();

private:
    std::unique_ptr<AppModel> m_model;
};

} // namespace Leafrin
