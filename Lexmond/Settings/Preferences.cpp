/*
 * Turns the settings into stored pairs and back, checking each value's type on the way in, so that
 * one bad value costs its own setting and no other.
 */
#include "Lexmond/Settings/Preferences.h"

#include "Lexmond/Settings/HotKeyPreset.h"

namespace Lexmond {
namespace {

bool boolOr(const QVariant& value, bool fallback)
{
    // The type is asked first because QVariant converts freely: toBool would make true of the
    // number 1. An absent key gives an invalid variant and so takes the fallback.
    return value.metaType().id() == QMetaType::Bool ? value.toBool() : fallback;
}

std::optional<QString> textOf(const QVariant& value)
{
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace

QStringList Preferences::keys()
{
    // Must list the same keys as the dictionary, since the settings read from their store just
    // what is named here.
    return {joinModeKey(), detectColumnsKey(), playSoundKey(), rememberHistoryKey(), hotKeyKey()};
}

QVariantMap Preferences::dictionary() const
{
    return {
        {joinModeKey(), JoinModes::raw(joinMode)},
        {detectColumnsKey(), detectColumns},
        {playSoundKey(), playSound},
        {rememberHistoryKey(), rememberHistory},
        {hotKeyKey(), hotKey},
    };
}

Preferences Preferences::fromDictionary(const QVariantMap& stored)
{
    Preferences values;
    if (const auto mode = textOf(stored.value(joinModeKey())))
        values.joinMode = JoinModes::from(*mode).value_or(JoinMode::lines);
    values.detectColumns = boolOr(stored.value(detectColumnsKey()), true);
    values.playSound = boolOr(stored.value(playSoundKey()), true);
    values.rememberHistory = boolOr(stored.value(rememberHistoryKey()), false);
    values.hotKey = HotKeyPreset::preset(textOf(stored.value(hotKeyKey()))).id;
    return values;
}

} // namespace Lexmond
