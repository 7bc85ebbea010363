#pragma once

#include "ToolKit/Contract/ToolLifecycle.h"
#include "ToolKit/Contract/ToolType.h"
#include "ToolKit/Settings/DefaultsStore.h"

#include <memory>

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
    // The tool's settings suite ("com.tavrel.inkwen"), shared by every start.
    static std::shared_ptr<ToolKit::DefaultsStore> defaults();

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
