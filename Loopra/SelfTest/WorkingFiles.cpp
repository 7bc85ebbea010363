#include "Loopra/SelfTest/WorkingFiles.h"

#include "Loopra/SelfTest/CheckSupport.h"

namespace Loopra::SelfTest {

QStringList leftoverWorkingFiles(const QString& folder)
{
    QStringList names;
    for (const QString& name : namesStartingWith(folder, QStringLiteral("Loopra-")))
        if (name.endsWith(QLatin1String(".gif")) || name.endsWith(QLatin1String(".mp4")))
            names.append(name);
    return names;
}

} // namespace Loopra::SelfTest
