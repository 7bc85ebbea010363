#include "ToolKit/Embedding/EmbeddingCheck.h"

#include "ToolKit/Embedding/EmbedSizing.h"
#include "ToolKit/SelfTest/SelfTestLog.h"

#include <QApplication>
#include <QWidget>

#include <cmath>
#include <memory>

namespace ToolKit {
namespace {

// Within less than a point of the target on both sides.
bool fills(const QSizeF& measured, const QSizeF& target)
{
    return std::abs(measured.width() - target.width()) < 1 && std::abs(measured.height() - target.height()) < 1;
}

class Checks {
public:
    bool check(const QString& name, bool passed, const QString& detail = QString())
    {
        return m_log.check(QStringLiteral("app window: ") + name, passed, detail);
    }
    bool allPassed() const { return m_log.allPassed(); }

private:
    SelfTestLog m_log;
};

} // namespace

QString EmbeddingCheck::sizeText(const QSizeF& size)
{
    return QStringLiteral("%1 × %2")
        .arg(static_cast<qint64>(std::trunc(size.width())))
        .arg(static_cast<qint64>(std::trunc(size.height())));
}

bool EmbeddingCheck::run(const std::function<QWidget*()>& makeEmbedded, const std::function<QWidget*()>& preview,
                         ToolKind kind)
{
    Checks checks;
    // Views can only be made in a widget application: without one the check
    // fails here, in every build, instead of aborting on the first view.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        checks.check(QStringLiteral("it runs in a widget application"), false,
                     QCoreApplication::instance() ? QStringLiteral("not a QApplication") : QStringLiteral("none"));
        return false;
    }

    const std::unique_ptr<QWidget> neverStarted(makeEmbedded ? makeEmbedded() : nullptr);
    checks.check(QStringLiteral("a tool that was never started has nothing to show there, and doesn't start"),
                 !neverStarted);

    const std::unique_ptr<QWidget> view(preview ? preview() : nullptr);
    if (!view) {
        checks.check(QStringLiteral("the sample-data interface is made"), false, QStringLiteral("nil"));
        return false;
    }
    checks.check(QStringLiteral("the sample-data interface is made"), true);

    if (kind == ToolKind::window) {
        const auto* sizing = dynamic_cast<const EmbedSizing*>(view.get());
        if (!sizing) {
            checks.check(QStringLiteral("the sample-data interface is a view that can be measured"), false);
            return false;
        }
        const QSizeF usual = sizing->sizeThatFits(usualPane);
        checks.check(QStringLiteral("it fills the usual 950 × 700 pane"), fills(usual, usualPane), sizeText(usual));
        const QSizeF big = sizing->sizeThatFits(bigWindow);
        checks.check(QStringLiteral("it grows with a big window"), fills(big, bigWindow), sizeText(big));
        const QSizeF least = sizing->sizeThatFits(tinyProposal);
        checks.check(QStringLiteral("its least size fits the app window at its smallest (") +
                         sizeText(smallestWindow) + u')',
                     least.width() <= smallestWindow.width() && least.height() <= smallestWindow.height(),
                     sizeText(least));
        return checks.allPassed();
    }

    const QSizeF fitting = QSizeF(view->sizeHint().expandedTo(view->minimumSizeHint()));
    checks.check(QStringLiteral("the panel is a sensible size for the middle of the pane"),
                 fitting.width() >= 300 && fitting.width() <= 440 && fitting.height() >= 180 &&
                     fitting.height() <= 900,
                 sizeText(fitting));
    return checks.allPassed();
}

} // namespace ToolKit
