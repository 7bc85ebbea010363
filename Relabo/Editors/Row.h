#pragma once

#include <QWidget>

namespace ToolKit {
class FrostLabel;
}

namespace Relabo {

// A labelled line of a rule editor: the label right-aligned in a column of
// its own, so the labels of rows stacked together line up, then the content.
class Row : public QWidget {
    Q_OBJECT
public:
    // A content that keeps its own width stays at the leading edge.
    Row(const QString& label, QWidget* content, bool stretches = true, QWidget* parent = nullptr);

    static constexpr int labelWidth = 62;
    static constexpr int spacing = 8;

    QString label() const;
    ToolKit::FrostLabel* labelView() const { return m_label; }
    QWidget* content() const { return m_content; }

private:
    ToolKit::FrostLabel* m_label;
    QWidget* m_content;
};

} // namespace Relabo
