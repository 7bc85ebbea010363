/*
 * Joins the shell's window and menu to one AppModel. Menu commands go to the model, except that
 * copy and paste serve an editable text field first when one has the focus. validate() keeps the
 * menu items in step with the loaded screenshot and the focus, and is run by signals, by an
 * opening menu and once after the menu is filled. The model exists before any window, and
 * makeWindow() later gives it panels that belong to the window.
 */
#include "Kadrel/Window/AppDelegate.h"

#include "Kadrel/KadrelTool.h"
#include "Kadrel/Model/AppModel.h"
#include "Kadrel/Views/ContentView.h"
#include "Kadrel/Window/DialogPanels.h"
#include "Kadrel/Window/MainWindow.h"
#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/Host/ToolStore.h"
#include "ToolKit/Settings/DefaultsStore.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTextEdit>
#include <QPlainTextEdit>

namespace Kadrel {

AppDelegate::AppDelegate(QObject* parent)
    : WindowShell({KadrelTool::info().id, KadrelTool::info().name, QSize(contentWidth, contentHeight),
                   QSize(leastWidth, leastHeight), QKeySequence(Qt::CTRL | Qt::Key_0),
                   [] { return ToolKit::ToolStore::defaults(QStringLiteral("com.tavrel.kadrel")); },
                   QStringLiteral("Kadrel.MainWindow")},
                  parent)
    , m_model(new AppModel(true, this))
{
    // Panels over no window until there is one, so the menu's commands work
    // before the window was ever shown.
    m_model->setPanels(std::make_shared<DialogPanels>());
    // A loaded screenshot is what enables Save, and Copy outside text fields.
    connect(m_model, &AppModel::shotChanged, this, &AppDelegate::validate);
    // Copy follows a text field that takes or loses the focus.
    connect(qApp, &QApplication::focusChanged, this, &AppDelegate::validate);
}

AppDelegate::~AppDelegate()
{
    // The model is a child of this object and is deleted later, in QObject's destructor, so it
    // still exists while the shell closes.
    closeShell();
}

QWidget* AppDelegate::editedTextField() const
{
    // Null when no widget of this program has the focus; copy and paste then act on the picture.
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(focus); line && !line->isReadOnly())
        return line;
    // A spin box edits through a line field of its own, which has copy and paste.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus); spin && !spin->isReadOnly())
        return spin->findChild<QLineEdit*>();
    if (auto* text = qobject_cast<QTextEdit*>(focus); text && !text->isReadOnly())
        return text;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus); plain && !plain->isReadOnly())
        return plain;
    // Read-only fields end up here as well, so with one focused the commands still mean the
    // picture.
    return nullptr;
}

void AppDelegate::fillMenu(QMenuBar* bar)
{
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Open…"), QKeySequence(Qt::CTRL | Qt::Key_O), this, &AppDelegate::openFile);
    file->addSeparator();
    file->addAction(QStringLiteral("Save Image…"), QKeySequence(Qt::CTRL | Qt::Key_S), this, &AppDelegate::saveImage);
    file->addSeparator();
    addCloseWindow(file);

    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    edit->addAction(QStringLiteral("Copy Image"), QKeySequence(Qt::CTRL | Qt::Key_C), this, &AppDelegate::copyImage);
    edit->addAction(QStringLiteral("Paste Screenshot"), QKeySequence(Qt::CTRL | Qt::Key_V), this,
                    &AppDelegate::pasteImage);
    edit->addSeparator();
    edit->addAction(QStringLiteral("Reset All Settings"), QKeySequence(), this, &AppDelegate::resetSettings);

    // A field can turn read-only without any focus change, so the items are checked again just
    // before they are seen.
    for (QMenu* menu : {file, edit})
        connect(menu, &QMenu::aboutToShow, this, &AppDelegate::validate);
    validate();
}

void AppDelegate::validate()
{
    const bool loaded = m_model->shot().has_value();
    // Items are looked up by their text, which must match fillMenu() to the letter, ellipsis
    // included; a text that isn't found is skipped.
    if (QAction* save = action(QStringLiteral("Save Image…")))
        save->setEnabled(loaded);
    if (QAction* copy = action(QStringLiteral("Copy Image")))
        copy->setEnabled(loaded || editedTextField());
}

QWidget* AppDelegate::makeWindow()
{
    auto* window = new MainWindow(m_model, menu());
    connect(window, &MainWindow::closing, this, &AppDelegate::saveGeometry);
    // Replaces the windowless panels from the constructor, so dialogs now open over this window.
    m_model->setPanels(std::make_shared<DialogPanels>(window));
    return window;
}

void AppDelegate::showMainWindow()
{
    showWindow();
}

void AppDelegate::openFile()
{
    // The window comes first, so it is there for the file dialog to open over.
    showMainWindow();
    m_model->chooseFile();
}

void AppDelegate::saveImage() { m_model->save(); }

void AppDelegate::copyImage()
{
    if (QWidget* field = editedTextField()) {
        // Called by name because the line and text edits share no base class that declares copy();
        // in each it is a slot.
        QMetaObject::invokeMethod(field, "copy");
        return;
    }
    m_model->copy();
}

void AppDelegate::pasteImage()
{
    if (QWidget* field = editedTextField()) {
        QMetaObject::invokeMethod(field, "paste");
        return;
    }
    // Only a picture paste brings the window up; pasting into a field leaves the windows as they
    // are.
    showMainWindow();
    m_model->paste();
}

void AppDelegate::resetSettings() { m_model->resetSettings(); }

} // namespace Kadrel
