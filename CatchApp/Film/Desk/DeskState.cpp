/*
 * Tells whether two desk states differ, leaving at the first difference found.
 */
#include "CatchApp/Film/Desk/DeskState.h"

namespace CatchApp {

bool operator==(const DeskState& a, const DeskState& b)
{
    if (a.selected != b.selected || a.hover != b.hover)
        return false;
    if (a.delivered.has_value() != b.delivered.has_value())
        return false;
    // Past the check above both are present or both absent, so b's may be read too.
    if (a.delivered && a.delivered->progress != b.delivered->progress)
        return false;
    if (a.made.size() != b.made.size())
        return false;
    for (qsizetype i = 0; i < a.made.size(); ++i)
        if (a.made.at(i).url != b.made.at(i).url)
            return false;
    return true;
}

} // namespace CatchApp
