#pragma once

#include "Lexmond/Settings/HotKeyPreset.h"
#include "Lexmond/Settings/Preferences.h"

#include "ToolKit/Settings/DefaultsStore.h"

#include <QObject>

#include <memory>

namespace Lexmond {

// The grabber's settings while the program runs, over its settings suite.
// Read once when made; every change that differs from the last value writes
// all five keys. Main thread only.
class Settings : public QObject {
    Q_OBJECT
public:
    explicit Settings(std::shared_ptr<ToolKit::DefaultsStore> store, QObject* parent = nullptr);

    // The process's settings, in the suite "com.tavrel.lexmond".
    static Settings& shared();
    // That suite, made on first use.
    static const std::shared_ptr<ToolKit::DefaultsStore>& suite();

    const Preferences& values() const { return m_values; }
    // Nothing is written when the value is the one held.
    void setValues(const Preferences& values);
    // The chosen shortcut.
    const HotKeyPreset& preset() const { return HotKeyPreset::preset(m_values.hotKey); }

    ToolKit::DefaultsStore& store() const { return *m_store; }

signals:
    void valuesChanged(const Lexmond::Preferences& values);

private:
    std::shared_ptr<ToolKit::DefaultsStore> m_store;
    Preferences m_values;
};

} // namespace Lexmond
