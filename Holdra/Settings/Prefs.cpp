#include "Holdra/Settings/Prefs.h"

#include <QMetaType>

namespace Holdra {
namespace {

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

QList<Edge> Edges::all() { return {Edge::left, Edge::right, Edge::bottom}; }

QString Edges::raw(Edge edge)
{
    switch (edge) {
    case Edge::left:
        return QStringLiteral("left");
    case Edge::right:
        return QStringLiteral("right");
    case Edge::bottom:
        return QStringLiteral("bottom");
    }
    return {};
}

std::optional<Edge> Edges::from(const QString& raw)
{
    for (Edge edge : all())
        if (Edges::raw(edge) == raw)
            return edge;
    return std::nullopt;
}

QList<ShelfSize> ShelfSizes::all() { return {ShelfSize::compact, ShelfSize::roomy}; }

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

QString ShelfSizes::raw(ShelfSize size) { return size == ShelfSize::roomy ? QStringLiteral("roomy") : QStringLiteral("compact"); }

std::optional<ShelfSize> ShelfSizes::from(const QString& raw)
{
    for (ShelfSize size : all())
        if (ShelfSizes::raw(size) == raw)
            return size;
    return std::nullopt;
}

Prefs::Prefs(KeyValueStore& store, QObject* parent) : QObject(parent), m_store(store)
{
    if (const auto text = textOf(store.value(QStringLiteral("edge"))))
        m_edge = Edges::from(*text).value_or(Edge::right);
    if (const auto text = textOf(store.value(QStringLiteral("size"))))
        m_size = *text == u"roomy" ? ShelfSize::roomy : ShelfSize::compact;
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
