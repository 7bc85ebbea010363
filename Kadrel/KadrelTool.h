#pragma once

#include "ToolKit/Contract/ToolLifecycle.h"
#include "ToolKit/Contract/ToolType.h"

namespace Kadrel {

// The screenshot framer. Its one notch job opens it with the picture. The
// framing window arrives with its own work; until then an opened picture is
// kept for it and nothing is shown.
class KadrelTool : public ToolKit::Tool {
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
    QList<QUrl> m_picture;
};

} // namespace Kadrel
