#include "Holdra/Settings/Prefs.h"

#include "Platform/Settings/RawTable.h"

#include <QMetaType>

using Platform::RawTable;

namespace Holdra {
namespace {

constexpr RawTable::Entry<Edge> kEdges[] = {{Edge::left, "left"}, {Edge::right, "right"}, {Edge::bottom, "bottom"}};
static_assert(RawTable::listsEveryCase(kEdges));
constexpr RawTable::Entry<ShelfSize> kShelfSizes[] = {{ShelfSize::compact, "compact"}, {ShelfSize::roomy, "roomy"}};
static_assert(RawTable::listsEveryCase(kShelfSizes));

std::optional<QString> textOf(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<bool> booleanOf(const QVariant& value)
{
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

} // namespace

QList<Edge> Edges::all() { return RawTable::values(kEdges); }

QString Edges::raw(Edge edge) { return RawTable::raw(kEdges, edge); }

std::optional<Edge> Edges::from(const QString& raw) { return RawTable::from(kEdges, raw); }

QList<ShelfSize> ShelfSizes::all() { return RawTable::values(kShelfSizes); }

QString Edges::title(Edge edge)
{
    const QString word = raw(edge);
    return word.left(1).toUpper() + word.mid(1);
}

bool Edges::isSide(Edge edge) { return edge != Edge::bottom; }

QString ShelfSizes::title(ShelfSize size)
{
    const QString word = raw(size);
    return word.left(1).toUpper() + word.mid(1);
}

QString ShelfSizes::raw(ShelfSize size) { return RawTable::raw(kShelfSizes, size); }

std::optional<ShelfSize> ShelfSizes::from(const QString& raw) { return RawTable::from(kShelfSizes, raw); }

Prefs::Prefs(KeyValueStore& store, QObject* parent) : QObject(parent), m_store(store)
{
    if (const auto text = textOf(store.value(QStringLiteral("edge"))))
        m_edge = Edges::from(*text).value_or(Edge::right);
    if (const auto text = textOf(store.value(QStringLiteral("size"))))
        m_size = ShelfSizes::from(*text).value_or(ShelfSize::compact);
    m_appearOnDrag = booleanOf(store.value(QStringLiteral("appearOnDrag"))).value_or(true);
    m_removeAfterDrag = booleanOf(store.value(QStringLiteral("removeAfterDrag"))).value_or(false);
}

void Prefs::setEdge(Edge edge)
{
    m_edge = edge;
    m_store.set(Edges::raw(edge), QStringLiteral("edge"));
    emit changed();
}

void Prefs::setSize(ShelfSize size)
{
    m_size = size;
    m_store.set(ShelfSizes::raw(size), QStringLiteral("size"));
    emit changed();
}

void Prefs::setAppearOnDrag(bool on)
{
    m_appearOnDrag = on;
    m_store.set(on, QStringLiteral("appearOnDrag"));
    emit changed();
}

void Prefs::setRemoveAfterDrag(bool on)
{
    m_removeAfterDrag = on;
    m_store.set(on, QStringLiteral("removeAfterDrag"));
    emit changed();
}

} // namespace Holdra
