#pragma once

#include <QObject>

namespace ToolKit {
class FrostLabel;
}

namespace Leafrin {

// Keeps a wrapping label at least as tall as all its lines at the width
// it is given, for labels in columns whose layouts do not ask their height
// for that width.
class WholeLines : public QObject {
    Q_OBJECT
public:
    // The keeper lives as long as the label.
    static void keep(ToolKit::FrostLabel* label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WholeLines(ToolKit::FrostLabel* label);
};

} // namespace Leafrin
