/*
 * Builds the Save tab from one settings value: three place rows, with the current destination
 * marked, and a toggle for the photo's metadata. A click goes through edit, which hands the model
 * a changed copy; when the model reports the change, refresh compares the shape string and builds
 * the tab again. Each setting shown here is part of that string, which is why sync can be empty.
 * The folder itself is picked by the callback given to the constructor.
 */
#include "Photrel/MainView/SavePane.h"

#include "Photrel/Batch/BatchModel.h"
#include "Photrel/MainView/PlaceRow.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostToggle.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "ToolKit/Design/Rows/FrostRow.h"
#include "ToolKit/Design/Rows/FrostSection.h"

#include <QDir>
#include <QVBoxLayout>

namespace Photrel {

using namespace ToolKit;

SavePane::SavePane(BatchModel* model, std::function<void()> chooseFolder, QWidget* parent)
    : SettingsPane(model, parent), m_chooseFolder(std::move(chooseFolder))
{
    // The first build has to start here: refresh calls shapeOf and build, and while the base
    // constructor runs those calls would not reach this class.
    refresh();
}

QString SavePane::folderText(const std::optional<QUrl>& folder)
{
    if (!folder)
        return QStringLiteral("No folder chosen yet");
    // Both paths are cleaned so that a trailing or doubled slash can't spoil the comparison with
    // home.
    const QString path = QDir::cleanPath(folder->toLocalFile());
    const QString home = QDir::cleanPath(QDir::homePath());
    if (path == home)
        return QStringLiteral("~");
    // The slash is part of the test so that a folder whose name merely begins like home is not
    // shortened. With home at /home/user, /home/user/Pictures becomes ~/Pictures, while
    // /home/user2 stays whole.
    if (path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}

QList<PlaceRow*> SavePane::places() const
{
    QList<PlaceRow*> list;
    // The pointers are guarded and turn null when a row is deleted; such rows are left out.
    for (const auto& place : m_places)
        if (place)
            list.append(place);
    return list;
}

QString SavePane::shapeOf(const ConvertSettings& s) const
{
    // The destination decides the Choose button and the warning, the folder the row's detail, and
    // the metadata flag the toggle's words. A setting shown on this tab but missing here would go
    // stale, as nothing else updates the controls.
    return raw(s.destination) + u'/' + (s.outputFolder ? s.outputFolder->toString() : QString()) + u'/'
         + QString::number(s.stripMetadata);
}

void SavePane::build(const ConvertSettings& s, QVBoxLayout* column)
{
    // Rows of the previous body are deleted later, so their pointers may still be set; without
    // this, places would list old and new rows together.
    m_places.clear();
    auto* where = new FrostSection(QStringLiteral("Save the new files"), std::nullopt, 8);
    titled(QStringLiteral("Save the new files"));
    const auto place = [&](Destination destination, const char* symbol, const QString& title, const QString& detail,
                           const QString& help, QWidget* trailing) {
        // The row's handler takes the destination by value because it runs long after build has
        // returned, when the references held by the outer lambda are gone.
        auto* row = new PlaceRow(QString::fromLatin1(symbol), title, detail, s.destination == destination,
                                 [this, destination] { edit([destination](ConvertSettings& c) { c.destination = destination; }); },
                                 trailing);
        if (!help.isEmpty())
            row->setToolTip(help);
        where->addRow(row);
        m_places.append(row);
        titled(title);
    };
    place(Destination::subfolder, "folder.badge.plus", QStringLiteral("In a \u201CConverted\u201D folder"),
          QStringLiteral("Next to the originals"),
          QStringLiteral("The folder is made next to the originals, which stay exactly as they are."), nullptr);
    FrostButton* choose = nullptr;
    if (s.destination == Destination::folder) {
        choose = new FrostButton(QStringLiteral("Choose…"), FrostButtonStyle::frostSmall());
        connect(choose, &FrostButton::clicked, this, [this] {
            // Calling an empty std::function throws, so a pane made without a callback ignores the
            // click.
            if (m_chooseFolder)
                m_chooseFolder();
        });
    }
    place(Destination::folder, "folder", QStringLiteral("In a folder I choose"), folderText(s.outputFolder),
          QStringLiteral("Your originals stay exactly as they are."), choose);
    place(Destination::replace, "arrow.triangle.2.circlepath", QStringLiteral("In place of the originals"),
          QStringLiteral("Originals go to the Trash"), QString(), nullptr);
    if (s.destination == Destination::replace) {
        m_callout = new FrostCallout(QStringLiteral("exclamationmark.triangle.fill"),
                                     QStringLiteral("This replaces your originals"),
                                     QStringLiteral("Each one is moved to the Trash and the converted file takes its place."),
                                     FrostTone::warning);
        where->addRow(m_callout);
    }
    column->addWidget(where);

    auto* privacy = new FrostSection(QStringLiteral("Privacy"), std::nullopt, 14);
    titled(QStringLiteral("Privacy"));
    const bool on = s.stripMetadata;
    auto* strip = new FrostToggleRow(QStringLiteral("Remove camera and location"),
                                     on ? QStringLiteral("Date, camera and GPS are left out")
                                        : QStringLiteral("Date, camera and GPS are kept"),
                                     std::nullopt, on);
    strip->setToolTip(on ? QStringLiteral("Where and when a photo was taken, and with which camera, is left out of the new files.")
                         : QStringLiteral("The new files keep the photo's date, camera details and GPS position."));
    m_strip = strip->toggle();
    // Flipping the toggle changes the shape string, so this toggle may be replaced while its own
    // signal is still being delivered; refresh defers the deletion for that reason.
    connect(m_strip, &FrostToggle::toggled, this, [this](bool value) { edit([value](ConvertSettings& c) { c.stripMetadata = value; }); });
    privacy->addRow(strip);
    titled(QStringLiteral("Remove camera and location"));
    column->addWidget(privacy);
}

} // namespace Photrel
