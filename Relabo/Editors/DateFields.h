#pragma once

#include "Relabo/Rules/RuleEnums.h"

#include <QWidget>

namespace ToolKit {
class FrostHint;
class FrostMenu;
class FrostToggleRow;
} // namespace ToolKit

namespace Relabo {

class FormatMenuButton;
class TextField;

// A date's settings: which of the file's dates, the format (typed or picked
// from the common ones) with what it reads like right now, and, for the
// capture date, whether files without one use their creation date.
class DateFields : public QWidget {
    Q_OBJECT
public:
    explicit DateFields(QWidget* parent = nullptr);

    void show(DateSource source, const QString& format, bool fallback);
    // The hint's words for a format, as typed (blanks are not empty).
    static QString hint(const QString& format);

    ToolKit::FrostMenu* sourceMenu() const { return m_source; }
    TextField* formatField() const { return m_format; }
    FormatMenuButton* formatMenu() const { return m_formats; }
    ToolKit::FrostHint* hintView() const { return m_hint; }
    ToolKit::FrostToggleRow* fallbackRow() const { return m_fallback; }

signals:
    void sourcePicked(Relabo::DateSource source);
    void formatChanged(const QString& format);
    void fallbackChanged(bool on);

private:
    ToolKit::FrostMenu* m_source;
    TextField* m_format;
    FormatMenuButton* m_formats;
    ToolKit::FrostHint* m_hint;
    ToolKit::FrostToggleRow* m_fallback;
};

} // namespace Relabo
