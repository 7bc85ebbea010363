#pragma once

#include "Lexmond/Engine/JoinMode.h"

#include <QString>
#include <QVariantMap>

namespace Lexmond {

// The grabber's five settings as one value.
struct Preferences {
    JoinMode joinMode = JoinMode::lines;
    bool detectColumns = true;
    bool playSound = true;
    bool rememberHistory = false;
    QString hotKey = QStringLiteral("ctrl-opt-cmd-t");

    // The five pairs as they are stored.
    QVariantMap dictionary() const;
    // From stored pairs: a missing value, one of the wrong type or an
    // unknown text falls back to its default; the rest is kept. Types are
    // taken as stored, so the text "yes" is not a Bool.
    static Preferences fromDictionary(const QVariantMap& stored);

    static QString joinModeKey() { return QStringLiteral("joinMode"); }
    static QString detectColumnsKey() { return QStringLiteral("detectColumns"); }
    static QString playSoundKey() { return QStringLiteral("playSound"); }
    static QString rememberHistoryKey() { return QStringLiteral("rememberHistory"); }
    static QString hotKeyKey() { return QStringLiteral("hotKey"); }
    static QStringList keys();

    friend bool operator==(const Preferences&, const Preferences&) = default;
};

} // namespace Lexmond
