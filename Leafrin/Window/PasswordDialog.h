#pragma once

#include <QDialog>

class QLineEdit;

namespace Leafrin {

// Asks for a locked PDF's password in a masked field that has the focus.
class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    PasswordDialog(const QString& fileName, bool retry, QWidget* parent = nullptr);

    QString heading() const { return m_heading; }
    QString password() const;
    QLineEdit* field() const { return m_field; }

private:
    QString m_heading;
    QLineEdit* m_field = nullptr;
};

} // namespace Leafrin
