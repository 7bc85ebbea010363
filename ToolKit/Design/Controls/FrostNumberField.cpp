#include "ToolKit/Design/Controls/FrostNumberField.h"

#include "ToolKit/Design/Controls/FrostField.h"
#include "ToolKit/Design/Controls/FrostLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QValidator>

namespace ToolKit {
namespace {

QLocale plainLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// Whole numbers of 64 bits in the user's locale, without group separators
// (QIntValidator stops at 32 bits).
class Int64Validator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override
    {
        const QString text = input.trimmed();
        const QLocale locale = plainLocale();
        if (text.isEmpty() || text == locale.negativeSign())
            return Intermediate;
        bool ok = false;
        locale.toLongLong(text, &ok);
        return ok ? Acceptable : Invalid;
    }
};

// A number's line edit asks for the room its number takes, not for the
// widest letter of its font, so a narrow field for a short number is not
// taken for a squeezed one. Longer typed text scrolls as in any field.
class NumberEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    QSize minimumSizeHint() const override
    {
        const QMargins margins = textMargins() + contentsMargins();
        const QString shown = text().isEmpty() ? QStringLiteral("0") : text();
        // Two points each side are the edit's own inner margin, and one is the cursor.
        const int width = fontMetrics().horizontalAdvance(shown) + margins.left() + margins.right() + 2 * 2 + 1;
        return {width, QLineEdit::minimumSizeHint().height()};
    }
};

} // namespace

FrostNumberField::FrostNumberField(qint64 value, qint64 lower, qint64 upper, const QString& unit, qreal width,
                                   QWidget* parent)
    : QWidget(parent)
    , m_value(value)
    , m_lower(lower)
    , m_upper(std::max(lower, upper))
    , m_field(new FrostField(Frost::controlRadius(), new NumberEdit))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_field, 0, Qt::AlignVCenter);
    m_field->setFixedWidth(qRound(width));
    QLineEdit* edit = m_field->lineEdit();
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setValidator(new Int64Validator(edit));
    edit->setText(format(m_value));
    connect(edit, &QLineEdit::editingFinished, this, &FrostNumberField::commit);
    if (!unit.isEmpty()) {
        m_unit = new FrostLabel(unit, FrostText::detail, Frost::Token::secondary);
        layout->addWidget(m_unit, 0, Qt::AlignVCenter);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QLineEdit* FrostNumberField::lineEdit() const
{
    return m_field->lineEdit();
}

QString FrostNumberField::format(qint64 value) const
{
    return plainLocale().toString(value);
}

void FrostNumberField::setValue(qint64 value)
{
    m_value = value;
    lineEdit()->setText(format(value));
}

void FrostNumberField::commit()
{
    bool ok = false;
    const qint64 typed = plainLocale().toLongLong(lineEdit()->text().trimmed(), &ok);
    if (ok) {
        const qint64 stored = clamped(typed);
        if (stored != m_value) {
            m_value = stored;
            emit valueChanged(stored);
        }
    }
    lineEdit()->setText(format(m_value));
}

void FrostNumberField::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        lineEdit()->setText(format(m_value));
}

} // namespace ToolKit
