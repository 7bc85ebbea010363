#include "Platform/Symbols/SymbolTable.h"

#include "Platform/App/Bundle.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <mutex>

namespace Platform {
namespace {

// "help_outline": a neutral question mark for names the table lacks.
constexpr char16_t kNeutralGlyph = 0xe8fd;

const QStringList kFontFiles{
    QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"),
};

} // namespace

const SymbolTable& SymbolTable::shared()
{
    static const SymbolTable table(QDir(Bundle::resourcesFolder()).filePath(QStringLiteral("Symbols/symbols.json")));
    return table;
}

SymbolTable::SymbolTable(const QString& jsonPath)
{
    QFile file(jsonPath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        bool ok = false;
        const uint code = it.value().toObject().value(QStringLiteral("codepoint")).toString().toUInt(&ok, 16);
        if (ok && code > 0)
            m_glyphs.insert(it.key(), QString(QChar(static_cast<char16_t>(code))));
    }
}

QString SymbolTable::glyph(const QString& name) const
{
    return m_glyphs.value(name, QString(QChar(kNeutralGlyph)));
}

QString SymbolTable::fontFamily()
{
    static QString family;
    static std::once_flag once;
    std::call_once(once, [] {
        for (const QString& path : kFontFiles) {
            const int id = QFontDatabase::addApplicationFont(path);
            if (id >= 0) {
                const QStringList families = QFontDatabase::applicationFontFamilies(id);
                if (!families.isEmpty()) {
                    family = families.first();
                    return;
                }
            }
        }
    });
    return family;
}

void SymbolTable::draw(QPainter& painter, const QString& name, const QRectF& rect, qreal size, const QColor& color) const
{
    QFont font(fontFamily());
    font.setPixelSize(qMax(1, qRound(size)));
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, glyph(name));
    painter.restore();
}

} // namespace Platform
