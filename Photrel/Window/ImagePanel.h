#pragma once

#include <QFileDialog>

class QAbstractButton;

namespace Photrel {

// The panel that adds images: several files and folders can be chosen
// together. Opening a folder (a double click) still goes into it; "Add" takes
// whatever is selected, folders included, where a plain file dialog would
// only go into a selected folder.
class ImagePanel : public QFileDialog {
    Q_OBJECT
public:
    explicit ImagePanel(QWidget* parent = nullptr);

    // The "Add" button.
    QAbstractButton* addButton() const;

public slots:
    void accept() override;
};

} // namespace Photrel
