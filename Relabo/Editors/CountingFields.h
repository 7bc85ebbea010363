#pragma once

#include "Relabo/Editors/EditOn.h"

#include <QWidget>

namespace ToolKit {
class FrostLabel;
class FrostNumberField;
class FrostToggleRow;
} // namespace ToolKit

namespace Relabo {

// The counter's settings: where it starts, its step, its digits with a
// sample of the first number, and whether it starts again in each folder.
class CountingFields : public QWidget {
    Q_OBJECT
public:
    explicit CountingFields(QWidget* parent = nullptr);

    void show(qint64 start, qint64 step, qint64 padding, bool perFolder);

    // Hands every edit on to an editor of a rule that counts (one with start,
    // step, padding and perFolder): change is called with the edit to make,
    // as the editor's own change() takes it.
    template <typename Rule, typename Change>
    void editInto(QObject* context, Change change)
    {
        editOn(this, &CountingFields::startChanged, context, &Rule::start, change);
        editOn(this, &CountingFields::stepChanged, context, &Rule::step, change);
        editOn(this, &CountingFields::paddingChanged, context, &Rule::padding, change);
        editOn(this, &CountingFields::perFolderChanged, context, &Rule::perFolder, change);
    }

    ToolKit::FrostNumberField* startField() const { return m_start; }
    ToolKit::FrostNumberField* stepField() const { return m_step; }
    ToolKit::FrostNumberField* paddingField() const { return m_padding; }
    ToolKit::FrostLabel* sample() const { return m_sample; }
    ToolKit::FrostToggleRow* perFolderRow() const { return m_perFolder; }

signals:
    void startChanged(qint64 start);
    void stepChanged(qint64 step);
    void paddingChanged(qint64 padding);
    void perFolderChanged(bool on);

private:
    ToolKit::FrostNumberField* m_start;
    ToolKit::FrostNumberField* m_step;
    ToolKit::FrostNumberField* m_padding;
    ToolKit::FrostLabel* m_sample;
    ToolKit::FrostToggleRow* m_perFolder;
};

} // namespace Relabo
