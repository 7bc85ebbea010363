#pragma once

#include "Leafrin/Model/Notice.h"

#include <QWidget>

namespace ToolKit {
class FrostNotice;
}

namespace Leafrin {

class AppModel;

// The model's notice under the pane: a warning for failures, a tick for a
// saved file with "Show in Folder" to find it. Hidden without a notice.
class NoticeBar : public QWidget {
    Q_OBJECT
public:
    explicit NoticeBar(AppModel* model, QWidget* parent = nullptr);

    ToolKit::FrostNotice* notice() const { return m_notice; }

private:
    void refresh();

    AppModel* m_model;
    ToolKit::FrostNotice* m_notice = nullptr;
};

} // namespace Leafrin
