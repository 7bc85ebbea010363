#pragma once

#include "ToolKit/Contract/ToolLifecycle.h"
#include "ToolKit/Contract/ToolType.h"

namespace Inkwen {

// The annotation editor. Its one notch job opens it with the picture. The
// editor window arrives with its own work; until then an opened picture is
// kept for it and nothing is shown.
class InkwenTool : public ToolKit::Tool {
    Q_OBJECT
public:
    static ToolKit::ToolInfo info();
    static QList<ToolKit::FileJob> fileJobs(const QList<QUrl>& files);
    static bool selfTest();

    using ToolKit::Tool::open;
    void start(bool byUser) override;
    void stop() override;
    void open() override {}
    void open(const QList<QUrl>& files) override;

private:
    ToolKit::ToolLifecycle m_life;
    QUrl m_picture;
};

} // namespace Inkwen
