#include "Relabo/Engine/Problem.h"

namespace Relabo {

QString Problem::message() const
{
    switch (kind) {
    case Kind::illegal:
        return QStringLiteral("A name can't contain ") + payload;
    case Kind::rule:
        return payload;
    case Kind::empty:
        return QStringLiteral("The name would be empty");
    case Kind::tooLong:
        return QStringLiteral("The name is too long (255 bytes at most)");
    case Kind::hidden:
        return QStringLiteral("A name starting with a dot would hide the file");
    case Kind::duplicate:
        return QStringLiteral("Another file in the list gets the same name");
    case Kind::exists:
        return QStringLiteral("The folder already has a file with this name");
    }
    return {};
}

} // namespace Relabo
