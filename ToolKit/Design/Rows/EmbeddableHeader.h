#pragma once

#include <QWidget>

namespace ToolKit {

class FrostHeader;
class FrostLabel;

// A tool's header that fits where it is shown: in the tool's own window the
// full header (icon tile, title, subtitle, trailing content); inside a host's
// pane, where the host already names the tool, one compact line of the
// subtitle (shrinking to 0.85 before it is cut, never wrapping) with the
// trailing content at the far end, at least 26 tall.
class EmbeddableHeader : public QWidget {
    Q_OBJECT
public:
    EmbeddableHeader(bool embedded, const QString& symbol, const QString& title, const QString& subtitle,
                     QWidget* trailing = nullptr, QWidget* parent = nullptr);

    static constexpr int compactHeight = 26;

    bool embedded() const { return m_embedded; }
    // The full header; none when embedded.
    FrostHeader* fullHeader() const { return m_full; }
    // The label that shows the subtitle (none in the full header while the subtitle is empty).
    FrostLabel* subtitleLabel() const;
    QString subtitle() const { return m_subtitle; }
    void setSubtitle(const QString& subtitle);

private:
    void build();

    bool m_embedded;
    QString m_symbol;
    QString m_title;
    QString m_subtitle;
    QWidget* m_trailing;
    FrostHeader* m_full = nullptr;
    FrostLabel* m_compact = nullptr;
};

} // namespace ToolKit
