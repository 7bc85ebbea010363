/*
 * Builds the store in a function static, so concurrent first calls still share one instance.
 */
#include "Loopra/Model/ToolDefaults.h"

#include "ToolKit/Host/ToolStore.h"

namespace Loopra {

std::shared_ptr<ToolKit::DefaultsStore> toolDefaults()
{
    static const std::shared_ptr<ToolKit::DefaultsStore> store =
        ToolKit::ToolStore::defaults(QStringLiteral("com.tavrel.loopra"));
    return store;
}

} // namespace Loopra
