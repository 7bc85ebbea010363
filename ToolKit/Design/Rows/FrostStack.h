#pragma once

#include <QBoxLayout>

namespace ToolKit {

// Small helpers for the design's rows and columns.
struct FrostStack {
    // A row or column with no margins and this spacing between items.
    static QHBoxLayout* row(qreal spacing, QWidget* parent = nullptr);
    static QVBoxLayout* column(qreal spacing, QWidget* parent = nullptr);
    // A flexible space of at least `minimum` that, like the items beside it,
    // stands `spacing` from its neighbours. (Qt puts no spacing around a spacer.)
    static void addFlexibleSpace(QBoxLayout* layout, qreal minimum);
};

} // namespace ToolKit
