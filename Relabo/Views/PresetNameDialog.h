#pragma once

#include <QDialog>

namespace ToolKit {
class FrostButton;
}

namespace Relabo {

class TextField;

// Asks for the name of a new preset: "Save these rules as a preset", a
// field, "Save" and "Cancel", on the current theme. It does no checking of
// its own: the model trims the name and ignores an empty one.
class PresetNameDialog : public QDialog {
    Q_OBJECT
public:
    explicit PresetNameDialog(QWidget* parent = nullptr);

    QString name() const;
    TextField* nameField() const { return m_name; }
    ToolKit::FrostButton* saveButton() const { return m_save; }
    ToolKit::FrostButton* cancelButton() const { return m_cancel; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextField* m_name;
    ToolKit::FrostButton* m_save;
    ToolKit::FrostButton* m_cancel;
};

} // namespace Relabo
