#include "Platform/Files/OwnOpens.h"

#include <algorithm>

namespace Platform {

void OwnOpens::add(const QString& path)
{
    Own& own = m_opens[path];
    ++own.opens;
    ++own.closes;
}

bool OwnOpens::takeOpen(const QString& path)
{
    const auto own = m_opens.find(path);
    if (own == m_opens.end() || own->opens == 0)
        return false;
    --own->opens;
    return true;
}

bool OwnOpens::takeClose(const QString& path)
{
    const auto own = m_opens.find(path);
    if (own == m_opens.end() || own->closes == 0)
        return false;
    --own->closes;
    // Each of ours opens before it closes: an open still waited for beyond
    // the closes still to come was given back for a close that was not
    // the taken open's.
    own->opens = std::min(own->opens, own->closes);
    if (own->closes == 0)
        m_opens.erase(own);
    return true;
}

void OwnOpens::giveBack(const QString& path)
{
    const auto own = m_opens.find(path);
    if (own != m_opens.end() && own->opens < own->closes)
        ++own->opens;
}

} // namespace Platform
