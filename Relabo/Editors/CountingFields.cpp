#include "Relabo/Editors/CountingFields.h"

#include "Relabo/Editors/Row.h"
#include "Relabo/Engine/RenameEngine.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostNumberField.h"
#include "ToolKit/Design/Controls/FrostToggle.h"
#include "ToolKit/Design/Rows/FrostRow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Relabo {

CountingFields::CountingFields(QWidget* parent)
    : QWidget(parent)
    , m_start(new ToolKit::FrostNumberField(1, 0, 999999, QString(), 64))
    , m_step(new ToolKit::FrostNumberField(1, 1, 1000, QString(), 64))
    , m_padding(new ToolKit::FrostNumberField(3, 1, 10, QString(), 64))
    , m_sample(new ToolKit::FrostLabel(QString(), ToolKit::FrostText::detail, ToolKit::Frost::Token::secondary))
    , m_perFolder(new ToolKit::FrostToggleRow(QStringLiteral("Start again in each folder"), std::nullopt,
                                              std::nullopt, false))
{
    m_sample->setMonospacedDigits(true);
    m_perFolder->setToolTip(QStringLiteral("Count from the start again for each folder, instead of through the whole list"));

    auto* digits = new QWidget;
    auto* digitsLayout = new QHBoxLayout(digits);
    digitsLayout->setContentsMargins(0, 0, 0, 0);
    digitsLayout->setSpacing(8);
    digitsLayout->addWidget(m_padding);
    digitsLayout->addWidget(m_sample);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new Row(QStringLiteral("Start at"), m_start, false));
    layout->addWidget(new Row(QStringLiteral("Count by"), m_step, false));
    layout->addWidget(new Row(QStringLiteral("Digits"), digits, false));
    layout->addWidget(m_perFolder);

    connect(m_start, &ToolKit::FrostNumberField::valueChanged, this, &CountingFields::startChanged);
    connect(m_step, &ToolKit::FrostNumberField::valueChanged, this, &CountingFields::stepChanged);
    connect(m_padding, &ToolKit::FrostNumberField::valueChanged, this, &CountingFields::paddingChanged);
    connect(m_perFolder->toggle(), &ToolKit::FrostToggle::toggled, this, &CountingFields::perFolderChanged);
}

void CountingFields::show(qint64 start, qint64 step, qint64 padding, bool perFolder)
{
    m_start->setValue(start);
    m_step->setValue(step);
    m_padding->setValue(padding);
    m_sample->setText(RenameEngine::number(start, padding));
    m_perFolder->toggle()->setOn(perFolder);
}

} // namespace Relabo
