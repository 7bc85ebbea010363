#include "Loopra/SelfTest/BoundedRun.h"

#include "Loopra/SelfTest/CheckRecorder.h"
#include "Loopra/SelfTest/SelfTest.h"
#include "ToolKit/SelfTest/SelfTestWait.h"

#include <future>
#include <memory>

namespace Loopra::SelfTest {

bool BoundedRun::within(std::chrono::milliseconds limit, CheckRecorder& checks, const QString& name,
                        const std::function<void()>& work, const Platform::Clock& clock)
{
    // The work is waited for even past its limit, so it may hold the
    // caller's own things; the wait's thread owns only the end it signals.
    auto ended = std::make_shared<std::promise<void>>();
    const std::shared_future<void> end = ended->get_future().share();
    if (ToolKit::SelfTestWait::within(limit, [&work, ended] {
            work();
            ended->set_value();
        }, clock))
        return true;
    checks.abandon(name, QStringLiteral("took longer than ") + limitText(limit));
    ToolKit::SelfTestWait::run([end] { end.wait(); });
    return false;
}

} // namespace Loopra::SelfTest
