#pragma once

#include <QWidget>

class QVBoxLayout;

namespace Leafrin {

class AppModel;
class JobRow;

// The five tools down the left of the workbench, under the tool's header
// (left out when embedded) and above a word on where files stay.
class Sidebar : public QWidget {
    Q_OBJECT
public:
    Sidebar(AppModel* model, bool showsHeader, QWidget* parent = nullptr);

    static constexpr int width = 212;
    QList<JobRow*> rows() const { return m_rows; }
    bool showsHeader() const { return m_showsHeader; }

private:
    void refresh();

    AppModel* m_model;
    bool m_showsHeader;
    QList<JobRow*> m_rows;
    QVBoxLayout* m_rowsLayout;
};

} // namespace Leafrin
