/*
 * Builds the password form in the constructor and leaves the answer in the line edit. The two
 * buttons end in accept() or reject(), and password() reads the field afterwards.
 */
#include "Leafrin/Window/PasswordDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Leafrin {

PasswordDialog::PasswordDialog(const QString& fileName, bool retry, QWidget* parent) : QDialog(parent)
{
    // One text serves as heading and window title; on a retry it leaves out the file name.
    m_heading = retry ? QStringLiteral("That password didn't work")
                      : QStringLiteral("\u201C") + fileName + QStringLiteral("\u201D is locked");
    setWindowTitle(m_heading);

    auto* title = new QLabel(m_heading, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* info = new QLabel(
        QStringLiteral("Enter its password to open it. The password is only used to open the file on this computer."),
        this);
    info->setWordWrap(true);

    m_field = new QLineEdit(this);
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setFixedSize(260, 24);
    m_field->setAccessibleName(QStringLiteral("Password"));

    auto* buttons = new QDialogButtonBox(this);
    auto* openButton = buttons->addButton(QStringLiteral("Open"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // Return in the field presses Open.
    openButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(info);
    layout->addWidget(m_field);
    layout->addWidget(buttons);
    m_field->setFocus();
}

// Reads the live field, so it must be called while the dialog exists. Cancelling doesn't clear the
// text: the dialog's result has to be checked first.
QString PasswordDialog::password() const { return m_field->text(); }

} // namespace Leafrin
