#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace ToolKit {

// One choice of a picker: its value (also its identity within a list), a
// title (may be empty), an optional symbol and whether it begins a new group
// in a menu (the segmented picker ignores that).
struct FrostOption {
    FrostOption(QVariant value, QString title, QString symbol = QString(), bool startsGroup = false)
        : value(std::move(value))
        , title(std::move(title))
        , symbol(std::move(symbol))
        , startsGroup(startsGroup)
    {
    }

    QVariant value;
    QString title;
    QString symbol;
    bool startsGroup = false;

    const QVariant& id() const { return value; }

    // The first option with this value, or none.
    static const FrostOption* find(const QList<FrostOption>& options, const QVariant& value);
};

} // namespace ToolKit
