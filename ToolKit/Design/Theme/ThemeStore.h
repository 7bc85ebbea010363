#pragma once

#include "ToolKit/Design/Theme/Design.h"
#include "ToolKit/Design/Theme/Theme.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace Platform {
class SettingsDomain;
}

namespace ToolKit {

// Keeps the themes found at start, the theme in use, the design tokens and
// the colour cache, and restyles the windows that follow the theme.
// current() and color() may be called from any thread; everything else
// belongs to the main thread.
class ThemeStore : public QObject {
    Q_OBJECT
public:
    static ThemeStore& shared();

    // A store over these folders and settings (tests); shared() uses the
    // program's resources, the user's theme folder and the standard settings.
    ThemeStore(const QString& resourcesFolder, const QString& userFolder,
               std::shared_ptr<Platform::SettingsDomain> settings);
    ~ThemeStore() override;

    QList<Theme> themes() const { return m_themes; }
    // A copy, so a reader on another thread never sees a selection half made.
    Theme current() const;
    const Design& design() const { return m_design; }

    // Makes the theme with this id current; remember stores it under "theme".
    // An unknown id, or the theme already in use, changes nothing.
    void select(const QString& id, bool remember);

    // The colour of a colour text, cached until the next theme change; a
    // refused text is transparent.
    QColor color(const QString& hex);
    int cachedColorCount() const;
    bool isCached(const QString& hex) const;

    // Keeps the window's look in step with the theme from now on.
    void follow(QWidget* window);
    int followedCount() const;

    static QString userFolder();
    static Design loadDesign(const QString& resourcesFolder);
    static QList<Theme> loadThemes(const QStringList& folders);

signals:
    void currentChanged();

private:
    void apply(QWidget* window);
    void restyle();

    QList<Theme> m_themes;
    Design m_design;
    Theme m_current;
    std::shared_ptr<Platform::SettingsDomain> m_settings;
    mutable QMutex m_lock;  // guards m_current and m_colors
    QHash<QString, QColor> m_colors;
    QList<QPointer<QWidget>> m_windows;
};

} // namespace ToolKit
