#include "ToolKit/SelfTest/ToolInfoChecks.h"

#include <QRegularExpression>

namespace ToolKit {

void ToolInfoChecks::run(SelfTestLog& log, const ToolInfo& info)
{
    static const QRegularExpression lowerWord(QStringLiteral("^[a-z]+$"));
    log.check(QStringLiteral("its id is one lower-case word"), lowerWord.match(info.id).hasMatch(), info.id);
    log.check(QStringLiteral("its tagline fits a tile"), info.taglineFitsTile(),
              QStringLiteral("%1 characters").arg(info.tagline.size()));
    QStringList wrong;
    for (const QString& keyword : info.keywords) {
        if (keyword != keyword.toLower() || keyword == info.name.toLower())
            wrong << keyword;
    }
    log.check(QStringLiteral("its keywords are lower-case and never its own name"), wrong.isEmpty(),
              wrong.join(QStringLiteral(", ")));
    log.check(QStringLiteral("its tint is a colour of three bytes"), info.tint <= 0xFFFFFF);
}

} // namespace ToolKit
