/*
 * Stacks an optional header, one row per tool and a footer note in a column of fixed width. A
 * click on a row sets the tool in the model, and the model's toolChanged signal brings control
 * back to refresh, which rebuilds the rows with the new one selected. The rows never change their
 * own selection, so the model alone decides what is shown.
 */
#include "Leafrin/Views/Sidebar.h"

#include "Leafrin/LeafrinTool.h"
#include "Leafrin/Model/AppModel.h"
#include "Leafrin/Views/JobRow.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"
#include "ToolKit/Design/Rows/FrostHeader.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using ToolKit::Frost;
using ToolKit::FrostLabel;
using ToolKit::FrostText;

namespace Leafrin {

Sidebar::Sidebar(AppModel* model, bool showsHeader, QWidget* parent)
    : QWidget(parent), m_model(model), m_showsHeader(showsHeader), m_rowsLayout(new QVBoxLayout)
{
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(qRound(Frost::gap()));
    if (showsHeader) {
        const auto info = LeafrinTool::info();
        auto* header = new ToolKit::FrostHeader(info.symbol, info.name, QStringLiteral("Works offline"));
        header->setContentsMargins(2, 0, 2, 0);
        column->addWidget(header);
    }
    m_rowsLayout->setSpacing(6);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    // The rows get a layout of their own so that refresh can replace them without disturbing the
    // header above or the footer below.
    column->addLayout(m_rowsLayout);
    column->addStretch(1);
    column->addSpacing(8);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(4, 0, 4, 0);
    footer->setSpacing(7);
    auto* lock = new ToolKit::FrostSymbol(QStringLiteral("lock.shield.fill"), 11, Frost::Token::secondary);
    auto* words = new FrostLabel(QStringLiteral("Files never leave this computer, and originals are never changed"),
                                 FrostText::caption, Frost::Token::secondary);
    words->setMaximumLines(0);
    // The row does not pass its width down, so the words get the height
    // they need at the width they will have.
    words->setMinimumHeight(words->heightForWidth(width - 8 - 7 - 14));
    footer->addWidget(lock, 0, Qt::AlignTop);
    footer->addWidget(words, 1);
    column->addLayout(footer);

    // Fills the list for the first time, since the signal only reports later changes. The model
    // must not be null.
    refresh();
    connect(model, &AppModel::toolChanged, this, &Sidebar::refresh);
}

void Sidebar::refresh()
{
    // A row may be the one whose click brought us here: it goes once that is over.
    for (JobRow* row : m_rows) {
        // Deletion waits for the event loop, so the old row is hidden now to free its place in the
        // layout for the new ones.
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    for (const Tool tool : Tools::all()) {
        auto* row = new JobRow(tool, tool == m_model->tool(), this);
        connect(row, &JobRow::clicked, m_model, [model = m_model, tool] { model->setTool(tool); });
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
    }
}

} // namespace Leafrin
