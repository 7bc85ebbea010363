#include "Loopra/SelfTest/WorkingFiles.h"

namespace Loopra::SelfTest {

QStringList namesStarting(const QString& prefix, const QString& folder)
{
    QStringList names;
    const QDir dir(folder);
    if (!dir.exists())
        return names;
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                             QDir::Unsorted))
        if (name.startsWith(prefix))
            names.append(name);
    return names;
}

QStringList leftoverWorkingFiles(const QString& folder)
{
    QStringList names;
    for (const QString& name : namesStarting(QStringLiteral("Loopra-"), folder))
        if (name.endsWith(QLatin1String(".gif")) || name.endsWith(QLatin1String(".mp4")))
            names.append(name);
    return names;
}

QStringList leftBehind(const QStringList& before, const QStringList& after)
{
    QStringList left;
    for (const QString& name : after)
        if (!before.contains(name))
            left.append(name);
    return left;
}

} // namespace Loopra::SelfTest
