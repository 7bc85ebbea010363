#include "ToolKit/Design/Controls/FrostOption.h"

namespace ToolKit {

const FrostOption* FrostOption::find(const QList<FrostOption>& options, const QVariant& value)
{
    for (const FrostOption& option : options) {
        if (option.value == value)
            return &option;
    }
    return nullptr;
}

} // namespace ToolKit
