#pragma once

#include "CatchApp/Windows/LoginBinding.h"
#include "CatchApp/Windows/ViewMotion.h"
#include "Platform/Motion/Animator.h"
#include "ToolKit/Design/Frost/FrostContext.h"
#include "ToolKit/Design/Surfaces/FrostRoot.h"

#include <QUrl>

#include <functional>
#include <optional>

namespace ToolKit {
class ChipPortrait;
class FrostButton;
class FrostCheckbox;
}

namespace CatchApp {

class SampleFile;

// The first-launch window's content: the notch character over a teal wash,
// what the notch does, a real photo to drag to it, three promises about the
// user's files, "Open at login" and "Got it" (also on Return).
class WelcomeView : public ToolKit::FrostRoot {
    Q_OBJECT
public:
    static constexpr QSize contentSize{560, 620};
    static constexpr double restingArms = 0.4;
    static constexpr double liftedArms = 1.0;
    static constexpr double liftHeight = 6;

    WelcomeView(std::optional<QUrl> sample, LoginBinding opensAtLogin, std::function<void()> done,
                ToolKit::FrostContext context = {}, ViewMotion motion = ViewMotion::system(), QWidget* parent = nullptr);
    ~WelcomeView() override;

    // The try-out photo (painted once into the data folder); none when it could not be made.
    static std::optional<QUrl> samplePhoto();

    bool lifted() const { return m_lifted; }
    // Set when the sample starts being dragged; it never goes back.
    void lift();

    // What the character shows now.
    double arms() const;
    double rise() const;

    SampleFile* sampleFile() const { return m_sample; }
    ToolKit::FrostButton* doneButton() const { return m_doneButton; }
    ToolKit::FrostCheckbox* loginCheckbox() const { return m_login; }
    ToolKit::ChipPortrait* portrait() const { return m_portrait; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeTryCard(const QUrl& sample);
    void place();

    LoginBinding m_opensAtLogin;
    std::function<void()> m_done;
    ViewMotion m_motion;
    Platform::Animator m_animator;
    bool m_lifted = false;
    QWidget* m_header = nullptr;
    ToolKit::ChipPortrait* m_portrait = nullptr;
    SampleFile* m_sample = nullptr;
    ToolKit::FrostCheckbox* m_login = nullptr;
    ToolKit::FrostButton* m_doneButton = nullptr;
};

} // namespace CatchApp
