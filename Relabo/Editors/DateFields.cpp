#include "Relabo/Editors/DateFields.h"

#include "Relabo/Editors/FormatMenuButton.h"
#include "Relabo/Editors/FormatNow.h"
#include "Relabo/Editors/Row.h"
#include "Relabo/Editors/TextField.h"
#include "Relabo/Editors/Titles.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostMenu.h"
#include "ToolKit/Design/Controls/FrostToggle.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "ToolKit/Design/Rows/FrostRow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Relabo {

DateFields::DateFields(QWidget* parent)
    : QWidget(parent)
    , m_source(new ToolKit::FrostMenu(Titles::options<DateSource>(), 0))
    , m_format(new TextField(QStringLiteral("yyyy-MM-dd"), [this](const QString& text) { emit formatChanged(text); }))
    , m_formats(new FormatMenuButton)
    , m_hint(new ToolKit::FrostHint(hint(QString())))
    , m_fallback(new ToolKit::FrostToggleRow(QStringLiteral("Else the date created"), std::nullopt, std::nullopt,
                                             false))
{
    m_fallback->setToolTip(QStringLiteral("Use the date created when a file has no capture date"));

    auto* format = new QWidget;
    auto* formatLayout = new QHBoxLayout(format);
    formatLayout->setContentsMargins(0, 0, 0, 0);
    formatLayout->setSpacing(6);
    formatLayout->addWidget(m_format, 1);
    formatLayout->addWidget(m_formats);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new Row(QStringLiteral("Use the"), m_source, false));
    layout->addWidget(new Row(QStringLiteral("Format"), format));
    layout->addWidget(m_hint);
    layout->addWidget(m_fallback);

    connect(m_source, &ToolKit::FrostMenu::selectionChanged, this,
            [this](const QVariant& value) { emit sourcePicked(static_cast<DateSource>(value.toInt())); });
    connect(m_formats, &FormatMenuButton::picked, this, &DateFields::formatChanged);
    connect(m_fallback->toggle(), &ToolKit::FrostToggle::toggled, this, &DateFields::fallbackChanged);
}

QString DateFields::hint(const QString& format)
{
    if (format.isEmpty())
        return QStringLiteral("Pick a format from the list, or type your own");
    return QStringLiteral("Right now that reads ") + formatNow(format);
}

void DateFields::show(DateSource source, const QString& format, bool fallback)
{
    m_source->setSelection(static_cast<int>(source));
    m_format->show(format);
    m_hint->textLabel()->setText(hint(format));
    m_hint->setToolTip(hint(format));
    m_formats->retitle();
    m_fallback->toggle()->setOn(fallback);
    m_fallback->setVisible(source == DateSource::captured);
}

} // namespace Relabo
