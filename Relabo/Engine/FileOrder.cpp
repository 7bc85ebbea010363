#include "Relabo/Engine/FileOrder.h"

#include <QLocale>

namespace Relabo {

QCollator FileOrder::collator()
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace Relabo
