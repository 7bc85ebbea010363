#include "Relabo/Engine/NameFold.h"

namespace Relabo {
namespace {

// Text below the first combining mark is already in composed form.
bool plainlyComposed(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x300)
            return false;
    }
    return true;
}

} // namespace

QString NameFold::fold(const QString& name)
{
    if (plainlyComposed(name))
        return name;
    return name.normalized(QString::NormalizationForm_C);
}

QString NameFold::key(const QString& name, bool ignoresCase)
{
    const QString composed = fold(name);
    return ignoresCase ? composed.toLower() : composed;
}

bool NameFold::same(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    return fold(a) == fold(b);
}

} // namespace Relabo
