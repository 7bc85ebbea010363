#pragma once

#include <QWidget>

namespace ToolKit {
class FrostHeader;
class FrostLabel;
}

namespace Kadrel {

// The controls column's header: the design system's full tool header in the
// framer's own window; inside a host, one compact row of the subtitle and the
// trailing control (the host already names the tool).
class EmbeddableHeader : public QWidget {
    Q_OBJECT
public:
    EmbeddableHeader(bool embedded, const QString& symbol, const QString& title, const QString& subtitle,
                     QWidget* trailing, QWidget* parent = nullptr);

    void setSubtitle(const QString& subtitle);
    QString subtitle() const;
    bool embedded() const { return m_embedded; }

private:
    bool m_embedded;
    ToolKit::FrostHeader* m_full = nullptr;
    ToolKit::FrostLabel* m_line = nullptr;
};

} // namespace Kadrel
