#include "ToolKit/Design/Theme/ThemeStore.h"

#include "ToolKit/Design/Theme/HexColor.h"

#include "Platform/App/Bundle.h"
#include "Platform/Files/Paths.h"
#include "Platform/Files/StoreFile.h"
#include "Platform/Settings/SettingsDomain.h"

#include <QApplication>
#include <QDir>
#include <QPalette>

#include <algorithm>

namespace ToolKit {
namespace {

// What is no theme file (a pipe, a device, one past any size of ours) reads
// as nothing, which no theme parses from: it is passed over, never waited on.
QByteArray readAll(const QString& path) { return Platform::StoreFile::read(path).bytes; }

QPalette paletteFor(const Theme& theme, ThemeStore& store)
{
    QPalette palette;
    const QColor ink = store.color(theme.background.value(0, QStringLiteral("#000000")));
    palette.setColor(QPalette::Window, ink);
    palette.setColor(QPalette::WindowText, store.color(theme.text));
    palette.setColor(QPalette::Base, store.color(theme.well));
    palette.setColor(QPalette::AlternateBase, store.color(theme.surfaceRaised));
    palette.setColor(QPalette::Text, store.color(theme.text));
    palette.setColor(QPalette::PlaceholderText, store.color(theme.textTertiary));
    palette.setColor(QPalette::Button, store.color(theme.surfaceRaised));
    palette.setColor(QPalette::ButtonText, store.color(theme.text));
    palette.setColor(QPalette::Highlight, store.color(theme.accent));
    palette.setColor(QPalette::HighlightedText, store.color(theme.onAccent));
    palette.setColor(QPalette::ToolTipBase, store.color(theme.surfaceRaised));
    palette.setColor(QPalette::ToolTipText, store.color(theme.text));
    return palette;
}

} // namespace

ThemeStore& ThemeStore::shared()
{
    static ThemeStore store(Platform::Bundle::resourcesFolder(), userFolder(),
                            Platform::SettingsDomain::named(Platform::Bundle::identifier()));
    return store;
}

ThemeStore::ThemeStore(const QString& resourcesFolder, const QString& userFolder,
                       std::shared_ptr<Platform::SettingsDomain> settings)
    : m_settings(std::move(settings))
{
    m_design = loadDesign(resourcesFolder);
    QStringList folders;
    if (!resourcesFolder.isEmpty())
        folders << QDir(resourcesFolder).filePath(QStringLiteral("Themes"));
    folders << userFolder;
    m_themes = loadThemes(folders);

    const QVariant remembered = m_settings ? m_settings->value(QStringLiteral("theme")) : QVariant();
    // Read as text: a stored number reads as its digits, anything else as none.
    QString id;
    switch (remembered.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        id = remembered.toString();
        break;
    default:
        break;
    }
    const auto byId = [&](const QString& wanted) {
        return std::find_if(m_themes.cbegin(), m_themes.cend(), [&](const Theme& t) { return t.id == wanted; });
    };
    auto found = byId(id);
    if (found == m_themes.cend())
        found = byId(QStringLiteral("midnight"));
    m_current = found == m_themes.cend() ? m_themes.first() : *found;
}

ThemeStore::~ThemeStore() = default;

QString ThemeStore::userFolder() { return QDir(Platform::Paths::dataHome()).filePath(QStringLiteral("Lumbet/Themes")); }

Design ThemeStore::loadDesign(const QString& resourcesFolder)
{
    if (resourcesFolder.isEmpty())
        return Design::standard();
    const QByteArray bytes = readAll(QDir(resourcesFolder).filePath(QStringLiteral("Design/design.json")));
    return Design::parse(bytes).value_or(Design::standard());
}

QList<Theme> ThemeStore::loadThemes(const QStringList& folders)
{
    QList<Theme> result;
    for (const QString& folder : folders) {
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        names.erase(std::remove_if(names.begin(), names.end(), [](const QString& n) { return !n.endsWith(u".json"); }),
                    names.end());
        // Plain order by character code: capitals before small letters.
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
        for (const QString& name : names) {
            const auto theme = Theme::parse(readAll(QDir(folder).filePath(name)));
            if (!theme || theme->id.isEmpty() || theme->background.isEmpty())
                continue;
            const auto same = std::find_if(result.begin(), result.end(), [&](const Theme& t) { return t.id == theme->id; });
            if (same != result.end())
                *same = *theme;
            else
                result.append(*theme);
        }
    }
    if (result.isEmpty())
        result = {Theme::midnight(), Theme::coral()};
    return result;
}

Theme ThemeStore::current() const
{
    const QMutexLocker locker(&m_lock);
    return m_current;
}

void ThemeStore::select(const QString& id, bool remember)
{
    const auto found = std::find_if(m_themes.cbegin(), m_themes.cend(), [&](const Theme& t) { return t.id == id; });
    if (found == m_themes.cend())
        return;
    {
        const QMutexLocker locker(&m_lock);
        if (*found == m_current)
            return;
        m_colors.clear();
        m_current = *found;
    }
    emit currentChanged();
    if (remember && m_settings)
        m_settings->setValue(QStringLiteral("theme"), id);
    restyle();
}

QColor ThemeStore::color(const QString& hex)
{
    const QMutexLocker locker(&m_lock);
    const auto cached = m_colors.constFind(hex);
    if (cached != m_colors.constEnd())
        return *cached;
    const QColor made = colorFromHexText(hex).value_or(QColor(Qt::transparent));
    m_colors.insert(hex, made);
    return made;
}

int ThemeStore::cachedColorCount() const
{
    const QMutexLocker locker(&m_lock);
    return static_cast<int>(m_colors.size());
}

bool ThemeStore::isCached(const QString& hex) const
{
    const QMutexLocker locker(&m_lock);
    return m_colors.contains(hex);
}

void ThemeStore::follow(QWidget* window)
{
    m_windows.removeAll(QPointer<QWidget>());
    if (!window)
        return;
    if (!m_windows.contains(window))
        m_windows.append(window);
    apply(window);
}

int ThemeStore::followedCount() const
{
    return static_cast<int>(std::count_if(m_windows.cbegin(), m_windows.cend(), [](const auto& w) { return !w.isNull(); }));
}

void ThemeStore::apply(QWidget* window)
{
    const Theme theme = current();
    QPalette palette = paletteFor(theme, *this);
    // A see-through window keeps its own background.
    if (window->testAttribute(Qt::WA_TranslucentBackground))
        palette.setColor(QPalette::Window, window->palette().color(QPalette::Window));
    window->setPalette(palette);
    window->update();
}

void ThemeStore::restyle()
{
    for (const QPointer<QWidget>& window : std::as_const(m_windows)) {
        if (window)
            apply(window);
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setPalette(paletteFor(current(), *this));
}

} // namespace ToolKit
