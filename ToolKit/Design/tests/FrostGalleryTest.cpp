#include "DesignTest.h"

#include "ToolKit/Design/Controls/FrostBadge.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostCheckbox.h"
#include "ToolKit/Design/Controls/FrostChip.h"
#include "ToolKit/Design/Controls/FrostDivider.h"
#include "ToolKit/Design/Controls/FrostField.h"
#include "ToolKit/Design/Controls/FrostKey.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostMenu.h"
#include "ToolKit/Design/Controls/FrostNumberField.h"
#include "ToolKit/Design/Controls/FrostProgress.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Controls/FrostSlider.h"
#include "ToolKit/Design/Controls/FrostSpinner.h"
#include "ToolKit/Design/Controls/FrostStepper.h"
#include "ToolKit/Design/Controls/FrostToggle.h"
#include "ToolKit/Design/Layout/FrostFlow.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "ToolKit/Design/Messages/FrostDropZone.h"
#include "ToolKit/Design/Rows/FrostActionRow.h"
#include "ToolKit/Design/Rows/FrostHeader.h"
#include "ToolKit/Design/Rows/FrostRow.h"
#include "ToolKit/Design/Rows/FrostSection.h"
#include "ToolKit/Design/Surfaces/FrostIcon.h"
#include "ToolKit/Design/Surfaces/FrostRoot.h"

#include "Platform/Time/ManualClock.h"
#include "Platform/Time/ManualDisplayLink.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace ToolKit;
using namespace ToolKit::Testing;

namespace {

// Every control of the design on one themed window, for a reviewer to look
// at in each built-in theme.
class Gallery : public DesignTest {
protected:
    static QWidget* row(std::initializer_list<QWidget*> widgets, int spacing = 10)
    {
        auto* host = new QWidget;
        auto* layout = new QHBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(spacing);
        for (QWidget* w : widgets)
            layout->addWidget(w, 0, Qt::AlignVCenter);
        layout->addStretch(1);
        return host;
    }

    static QWidget* hovered(FrostWidget* widget)
    {
        widget->setHovering(true);
        return widget;
    }

    static QWidget* disabled(QWidget* widget)
    {
        widget->setEnabled(false);
        return widget;
    }

    QWidget* controlsColumn()
    {
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(14);
        layout->addWidget(new FrostHeader("photo.stack", "Kesp design", "Every control in this theme",
                                          new FrostIconButton("gearshape", "Settings")));
        layout->addWidget(new FrostDivider);
        layout->addWidget(row({new FrostToggle(true), new FrostToggle(false), disabled(new FrostToggle(true)),
                               new FrostCheckbox(true), new FrostCheckbox(false), disabled(new FrostCheckbox(true))}));
        auto* slider = new FrostSlider(0.6, 0, 1);
        slider->setMinimumWidth(240);
        layout->addWidget(row({slider, disabled(new FrostSlider(0.3, 0, 1))}));
        const QList<FrostOption> formats{{"jpg", "JPG"}, {"png", "PNG", "photo"}, {"heic", "HEIC"}};
        layout->addWidget(row({new FrostSegmented(formats, "png", true), disabled(new FrostSegmented(formats, "jpg", true))}));
        layout->addWidget(new FrostSegmented(formats, "heic", false));
        layout->addWidget(row({new FrostMenu(formats, "png"), hovered(new FrostMenu(formats, "jpg")),
                               new FrostMenu(formats, "gif")}));
        auto* chips = new QWidget;
        auto* flow = new FrostFlow(8, chips);
        flow->addWidget(new FrostChip("Keep GPS", "location.slash", true));
        flow->addWidget(new FrostChip("Strip", QString(), false));
        flow->addWidget(hovered(new FrostChip("Hovered", QString(), false)));
        flow->addWidget(new FrostRemovableChip("Photos", "photo", "Remove"));
        flow->addWidget(disabled(new FrostChip("Disabled", QString(), false)));
        layout->addWidget(chips);
        layout->addWidget(row({new FrostStepper(5, 1, 10, 3, "px"), new FrostStepper(10, 1, 10, 3, "%"),
                               new FrostNumberField(1280, 1, 8000, "px", 80)}));
        auto* field = new FrostField(Frost::controlRadius());
        field->lineEdit()->setPlaceholderText("Name");
        field->setFixedWidth(180);
        layout->addWidget(field);
        layout->addWidget(row({new FrostButton("Convert", FrostButtonStyle::frostProminent()),
                               new FrostButton("Open", FrostButtonStyle::frost()),
                               hovered(new FrostButton("Hovered", FrostButtonStyle::frost())),
                               new FrostButton("Delete", FrostButtonStyle::frostDestructive()),
                               new FrostButton("Small", FrostButtonStyle::frostSmall()),
                               disabled(new FrostButton("Off", FrostButtonStyle::frost()))}));
        auto* pressed = new FrostButton("Pressed", FrostButtonStyle::frostProminent());
        pressed->setDown(true);
        layout->addWidget(row({pressed, new FrostIconButton("trash", "Delete", Frost::danger()),
                               new FrostIconToggle("pause.circle", "Pause", true),
                               new FrostIconToggle("pause.circle", "Pause", false), new FrostIcon("film", 28, true)}));
        return column;
    }

    QWidget* rowsColumn()
    {
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(14);
        auto* progress = new FrostProgress(0.4);
        auto* done = new FrostProgress(1, FrostTone::success);
        auto* empty = new FrostProgress(0, FrostTone::danger);
        for (auto* bar : {progress, done, empty})
            bar->setFixedWidth(120);
        layout->addWidget(row({new FrostKey("Ctrl+K"), new FrostBadge("Ready", FrostTone::plain),
                               new FrostBadge("Done", FrostTone::success, "checkmark"),
                               new FrostBadge("Slow", FrostTone::warning), new FrostBadge("Failed", FrostTone::danger),
                               new FrostSpinner(20, m_clock, &m_link)}));
        layout->addWidget(row({progress, done, empty}));
        auto* section = new FrostSection(QString("Output"), QString("folder"), 12, new FrostBadge("3", FrostTone::info));
        section->addRow(new FrostToggleRow("Keep metadata", QString("Camera, date and place stay with the picture"),
                                           QString("location.slash"), true));
        section->addRow(new FrostRow("Format", QString("Pictures with transparency stay PNG"), FrostTone::warning,
                                     std::nullopt, new FrostMenu({{"jpg", "JPG"}, {"png", "PNG"}}, "jpg")));
        auto* off = new FrostToggleRow("Disabled row", QString("Its texts fade to half"), std::nullopt, false);
        off->setEnabled(false);
        section->addRow(off);
        section->addRow(new FrostSliderRow("Quality", "80%", 0.8, 0, 1, 0.05));
        section->addRow(new FrostSliderLine("Width", "1280", 1280, 100, 4000, 10, 60, 44));
        layout->addWidget(section);
        layout->addWidget(new FrostActionRow("folder", "Open the output folder", QString("Shows it in the file manager"),
                                             QString("Ctrl+O"), false));
        layout->addWidget(hovered(new FrostActionRow("trash", "Clear the list", std::nullopt, std::nullopt, true)));
        layout->addWidget(new FrostCallout("exclamationmark.triangle.fill", "Some files were skipped",
                                           "Three pictures could not be read and were left as they were.",
                                           FrostTone::warning, [] {}, new FrostButton("Show", FrostButtonStyle::frostSmall())));
        layout->addWidget(new FrostNotice("checkmark.circle.fill", "Saved beside the originals", FrostTone::success,
                                          "Undo", [] {}, [] {}));
        layout->addWidget(new FrostHint("Pictures keep their names; the result is written beside them."));
        auto* zones = row({new FrostDropZone("square.and.arrow.down", "Drop pictures", "JPEG, PNG, HEIC and more", false),
                           new FrostDropZone("square.and.arrow.down", "Targeted", "", true)});
        for (auto* zone : zones->findChildren<FrostDropZone*>())
            zone->setFixedWidth(250);
        layout->addWidget(zones);
        layout->addStretch(1);
        return column;
    }

    QImage picture()
    {
        FrostRoot root(FrostRoot::Kind::window, FrostContext::snapshot());
        auto* content = new QWidget;
        auto* layout = new QHBoxLayout(content);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(32);
        layout->addWidget(controlsColumn(), 1, Qt::AlignTop);
        layout->addWidget(rowsColumn(), 1, Qt::AlignTop);
        root.setContent(content);
        return grab(root, QSize(1240, 940));
    }

    Platform::ManualClock m_clock;
    Platform::ManualDisplayLink m_link;
};

} // namespace

TEST_F(Gallery, WritesAPictureOfEveryControlInEachBuiltInTheme)
{
    const QDir folder(QStringLiteral(KESP_DESIGN_PICTURES));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    QList<QImage> pictures;
    for (const QString& id : {QStringLiteral("midnight"), QStringLiteral("coral")}) {
        SCOPED_TRACE(id.toStdString());
        useTheme(id);
        const QImage image = picture();
        ASSERT_FALSE(image.isNull());
        // The window's background is the theme's ink.
        EXPECT_TRUE(near(image.pixelColor(4, image.height() - 4), Frost::ink(), 0));
        const QString path = folder.filePath(id + QStringLiteral(".png"));
        QFile::remove(path);
        ASSERT_TRUE(image.save(path));
        const QImage back(path);
        EXPECT_EQ(back.size(), image.size());
        pictures << image;
    }
    EXPECT_NE(pictures.at(0), pictures.at(1));
}
