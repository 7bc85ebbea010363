#pragma once

#include <QWidget>

class QLineEdit;

namespace ToolKit {

class FrostField;
class FrostLabel;

// An integer field of a fixed width with an optional unit after it. The
// number is shown without group separators in the user's locale; whatever is
// entered is clamped into the range when the edit is taken over (Return or
// leaving the field).
class FrostNumberField : public QWidget {
    Q_OBJECT
public:
    FrostNumberField(qint64 value, qint64 lower, qint64 upper, const QString& unit, qreal width,
                     QWidget* parent = nullptr);

    qint64 value() const { return m_value; }
    // Shows a value without announcing it.
    void setValue(qint64 value);
    qint64 lower() const { return m_lower; }
    qint64 upper() const { return m_upper; }

    QLineEdit* lineEdit() const;
    FrostField* field() const { return m_field; }
    // The unit's label, or none for an empty unit.
    FrostLabel* unitLabel() const { return m_unit; }

    // Takes the field's text over as an edit would: a number that reads is
    // clamped into the range and announced when it differs; the field then
    // shows the value.
    void commit();
    // n clamped into the range.
    qint64 clamped(qint64 n) const { return std::min(std::max(n, m_lower), m_upper); }

signals:
    void valueChanged(qint64 value);

protected:
    void changeEvent(QEvent* event) override;

private:
    QString format(qint64 value) const;

    qint64 m_value;
    qint64 m_lower;
    qint64 m_upper;
    FrostField* m_field;
    FrostLabel* m_unit = nullptr;
};

} // namespace ToolKit
