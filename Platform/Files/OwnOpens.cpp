#include "Platform/Files/OwnOpens.h"

namespace Platform {

void OwnOpens::add(const QString& path)
{
    Own& own = m_opens[path];
    ++own.opens;
    ++own.closes;
}

bool OwnOpens::take(const QString& path, bool close)
{
    const auto own = m_opens.find(path);
    if (own == m_opens.end())
        return false;
    int& left = close ? own->closes : own->opens;
    if (left == 0)
        return false;
    --left;
    if (own->opens == 0 && own->closes == 0)
        m_opens.erase(own);
    return true;
}

} // namespace Platform
