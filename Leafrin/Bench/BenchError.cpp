#include "Leafrin/Bench/BenchError.h"

namespace Leafrin {

QString BenchError::description() const
{
    switch (m_kind) {
    case Kind::cannotWrite:
        return QStringLiteral("\u201C") + m_fileName + QStringLiteral("\u201D could not be written.");
    case Kind::cannotBuild:
        return QStringLiteral("The PDF could not be put together.");
    }
    return {};
}

} // namespace Leafrin
