#pragma once

#include "Holdra/Settings/KeyValueStore.h"

#include <QList>
#include <QObject>

#include <optional>

namespace Holdra {

// The screen edge the shelf sits at, in the order the settings offer them.
enum class Edge { left, right, bottom };
// How big the shelf is.
enum class ShelfSize { compact, roomy };

struct Edges {
    static QList<Edge> all();
    static QString raw(Edge edge);
    static std::optional<Edge> from(const QString& raw);
    // "Left", "Right", "Bottom", as the settings offer them.
    static QString title(Edge edge);
    // Left and right shelves list their items in a column of rows.
    static bool isSide(Edge edge);
};

struct ShelfSizes {
    static QList<ShelfSize> all();
    static QString raw(ShelfSize size);
    static std::optional<ShelfSize> from(const QString& raw);
    static QString title(ShelfSize size);
};

// The shelf's four settings, read once from the store and written back at
// every assignment (also of an unchanged value). A stored value of the wrong
// type reads as the default and stays as it is until the user changes it.
class Prefs : public QObject {
    Q_OBJECT
public:
    explicit Prefs(KeyValueStore& store, QObject* parent = nullptr);

    Edge edge() const { return m_edge; }
    ShelfSize size() const { return m_size; }
    bool appearOnDrag() const { return m_appearOnDrag; }
    bool removeAfterDrag() const { return m_removeAfterDrag; }

    void setEdge(Edge edge);
    void setSize(ShelfSize size);
    void setAppearOnDrag(bool on);
    void setRemoveAfterDrag(bool on);

signals:
    void changed();

private:
    KeyValueStore& m_store;
    Edge m_edge = Edge::right;
    ShelfSize m_size = ShelfSize::compact;
    bool m_appearOnDrag = true;
    bool m_removeAfterDrag = false;
};

} // namespace Holdra
