#include "Leafrin/Bench/BenchError.h"

#include "Platform/Files/PlainReason.h"

namespace Leafrin {

QString BenchError::description() const
{
    switch (m_kind) {
    case Kind::cannotWrite: {
        const QString text = QStringLiteral("\u201C") + m_fileName + QStringLiteral("\u201D could not be written.");
        if (!m_reason.isEmpty())
            return text + u' ' + m_reason;
        return m_error != 0 ? text + u' ' + Platform::PlainReason::of(m_error) : text;
    }
    case Kind::cannotBuild:
        return QStringLiteral("The PDF could not be put together.");
    }
    return {};
}

} // namespace Leafrin
