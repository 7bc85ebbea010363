#pragma once

#include "Photrel/MainView/SettingsPane.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "ToolKit/Design/Controls/FrostToggle.h"

#include <QPointer>

namespace Photrel {

class PlaceRow;

// The Save tab: where the new files go, and whether the photo's date, camera
// and position are left out of them.
class SavePane : public SettingsPane {
    Q_OBJECT
public:
    SavePane(BatchModel* model, std::function<void()> chooseFolder, QWidget* parent = nullptr);

    // The folder as the row shows it: the home folder written "~"; a note
    // when none is chosen.
    static QString folderText(const std::optional<QUrl>& folder);

    QList<PlaceRow*> places() const;
    ToolKit::FrostCallout* replaceCallout() const { return m_callout; }
    ToolKit::FrostToggle* privacyToggle() const { return m_strip; }

protected:
    QString shapeOf(const ConvertSettings& settings) const override;
    void build(const ConvertSettings& settings, QVBoxLayout* column) override;
    void sync(const ConvertSettings&) override {}

private:
    std::function<void()> m_chooseFolder;
    QList<QPointer<PlaceRow>> m_places;
    QPointer<ToolKit::FrostCallout> m_callout;
    QPointer<ToolKit::FrostToggle> m_strip;
};

} // namespace Photrel
