#pragma once

#include "Relabo/Rules/Rule.h"
#include "ToolKit/Design/Controls/FrostOption.h"

namespace Relabo {

// The words the editors and cards show for the rules' settings.
struct Titles {
    static QString of(Placement placement);
    static QString of(DateSource source);
    static QString of(RemoveMode mode);
    static QString of(CaseMode mode);
    static QString of(ExtensionMode mode);
    // A kind's title and symbol ("Replace Text", "arrow.left.arrow.right").
    static QString title(const Rule::Kind& kind);
    static QString symbol(const Rule::Kind& kind);

    // Menu options of an enumeration, valued by the case's number, in case order.
    template <typename E>
    static QList<ToolKit::FrostOption> options(const QList<E>& values)
    {
        QList<ToolKit::FrostOption> result;
        for (E value : values)
            result.append(ToolKit::FrostOption(static_cast<int>(value), of(value)));
        return result;
    }
    template <typename E>
    static QList<ToolKit::FrostOption> options()
    {
        return options(RawValues<E>::all());
    }
};

} // namespace Relabo
