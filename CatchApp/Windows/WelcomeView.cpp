#include "CatchApp/Windows/WelcomeView.h"

#include "CatchApp/Samples/SamplePhoto.h"
#include "CatchApp/Windows/Point.h"
#include "CatchApp/Windows/SampleFile.h"
#include "Platform/Drawing/ContinuousCorners.h"
#include "ToolKit/Character/ChipPortrait.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostCheckbox.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Surfaces/FrostCard.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"
#include "ToolKit/Design/Surfaces/SoftTint.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace CatchApp {
namespace {

constexpr int kHeaderHeight = 210;
constexpr int kPortraitSide = 170;
// One padding around the try-it row: with the design's type, which runs larger
// than the window was measured for, two would push the bottom row out of it.
constexpr int kCardPadding = 12;
const Platform::Curve kLiftSpring = Platform::Curve::spring(0.5, 0.55);
constexpr int kLift = 0; // the animator's value: 0 at rest, 1 lifted

using ToolKit::Frost;
using ToolKit::FrostLabel;
using ToolKit::FrostText;

// The header: a faint plate with the teal wash and the character in the middle.
class WashHeader : public QWidget {
public:
    explicit WashHeader(ToolKit::ChipPortrait* portrait) : m_portrait(portrait)
    {
        portrait->setParent(this);
        setFixedHeight(kHeaderHeight);
    }

    void setRise(qreal rise)
    {
        m_rise = rise;
        place();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area(rect());
        painter.setClipPath(Platform::ContinuousCorners::path(area, Frost::cardRadius()));
        painter.fillRect(area, QColor::fromRgbF(1, 1, 1, 0.03));
        ToolKit::FrostSurface::softWash(painter, area, ToolKit::SoftTint::teal, 2, QPointF(0.5, 0.5), 280);
    }

    void resizeEvent(QResizeEvent*) override { place(); }

private:
    void place()
    {
        m_portrait->setGeometry((width() - kPortraitSide) / 2, int(std::lround((height() - kPortraitSide) / 2.0 - m_rise)),
                                kPortraitSide, kPortraitSide);
    }

    ToolKit::ChipPortrait* m_portrait;
    qreal m_rise = 0;
};

FrostLabel* wrapping(const QString& text, FrostText style, Frost::Token color)
{
    auto* label = new FrostLabel(text, style, color);
    label->setMaximumLines(0);
    // Its height follows its width: as many lines as the text needs, never cut.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    return label;
}

} // namespace

WelcomeView::WelcomeView(std::optional<QUrl> sample, LoginBinding opensAtLogin, std::function<void()> done,
                         ToolKit::FrostContext context, ViewMotion motion, QWidget* parent)
    : FrostRoot(Kind::window, context, parent), m_opensAtLogin(std::move(opensAtLogin)), m_done(std::move(done)),
      m_motion(std::move(motion))
{
    if (m_motion.clock)
        m_animator.drive(*m_motion.clock, m_motion.link.get(), m_motion.reduce);
    m_animator.jump(kLift, 0);
    connect(&m_animator, &Platform::Animator::frame, this, &WelcomeView::place);

    auto* content = new QWidget();
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(10, 10, 10, 10);
    stack->setSpacing(0);
    stack->addWidget(makeHeader());

    auto* body = new QVBoxLayout();
    body->setContentsMargins(26, 20, 26, 22);
    body->setSpacing(16);
    stack->addLayout(body, 1);

    auto* title = new QVBoxLayout();
    title->setSpacing(6);
    title->addWidget(new FrostLabel(QStringLiteral("Bring any file to the notch."), FrostText::title, Frost::Token::text));
    title->addWidget(wrapping(QStringLiteral("Drag a file up towards the notch and it reaches for it, then opens with "
                                             "the best things to do to it, each one shown on your own file. Drop it on "
                                             "the one you want."),
                              FrostText::body, Frost::Token::secondary));
    body->addLayout(title);

    if (sample)
        body->addWidget(makeTryCard(*sample));

    auto* points = new QVBoxLayout();
    points->setSpacing(8);
    points->addWidget(new Point(QStringLiteral("lock.shield"),
                                QStringLiteral("Your original is never changed. What it makes goes right next to it.")));
    points->addWidget(new Point(QStringLiteral("desktopcomputer"),
                                QStringLiteral("Everything happens on this computer. Your files never go anywhere.")));
    points->addWidget(new Point(QStringLiteral("hand.raised"),
                                QStringLiteral("Dragging anywhere else works as it always has: nothing moves unless you "
                                               "bring the file to the notch.")));
    body->addLayout(points);
    body->addStretch(1);

    auto* bottom = new QHBoxLayout();
    auto* login = new QHBoxLayout();
    login->setSpacing(7);
    m_login = new ToolKit::FrostCheckbox(m_opensAtLogin.get ? m_opensAtLogin.get() : false);
    m_login->setAccessibleName(QStringLiteral("Open at login"));
    connect(m_login, &ToolKit::FrostCheckbox::toggled, this, [this](bool on) {
        if (m_opensAtLogin.set)
            m_opensAtLogin.set(on);
        // Shows what the system holds now, which may not be what was asked.
        if (m_opensAtLogin.get)
            m_login->setOn(m_opensAtLogin.get());
    });
    login->addWidget(m_login);
    login->addWidget(new FrostLabel(QStringLiteral("Open at login"), FrostText::detail, Frost::Token::text));
    bottom->addLayout(login);
    bottom->addStretch(1);
    m_doneButton = new ToolKit::FrostButton(QStringLiteral("Got it"), ToolKit::FrostButtonStyle::frostProminent());
    connect(m_doneButton, &ToolKit::FrostButton::clicked, this, [this] {
        if (m_done)
            m_done();
    });
    bottom->addWidget(m_doneButton);
    // Return is the window's default action wherever the focus is.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, m_doneButton, &ToolKit::FrostButton::click);
    }
    body->addLayout(bottom);

    setContent(content);
    // As wide as designed, and as tall as its words need at that width
    // (wrapped lines, the type's own line height), never less than designed.
    const int needed = stack->hasHeightForWidth() ? stack->heightForWidth(contentSize.width()) : stack->sizeHint().height();
    setFixedSize(contentSize.width(), std::max(contentSize.height(), needed));
}

WelcomeView::~WelcomeView() = default;

std::optional<QUrl> WelcomeView::samplePhoto() { return SamplePhoto::tryOut(); }

QWidget* WelcomeView::makeHeader()
{
    m_portrait = new ToolKit::ChipPortrait(QStringLiteral("chrome"), QStringLiteral("square"),
                                           ToolKit::ChipPortrait::Eyes::happy, ToolKit::ChipPortrait::Mouth::smile,
                                           restingArms);
    m_header = new WashHeader(m_portrait);
    return m_header;
}

QWidget* WelcomeView::makeTryCard(const QUrl& sample)
{
    auto* card = new ToolKit::FrostCard(kCardPadding, Frost::cardRadius());
    auto* inside = new QWidget();
    auto* row = new QHBoxLayout(inside);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    m_sample = new SampleFile(sample);
    connect(m_sample, &SampleFile::dragStarted, this, &WelcomeView::lift);
    row->addWidget(m_sample, 0, Qt::AlignVCenter);
    auto* words = new QVBoxLayout();
    words->setSpacing(3);
    words->addWidget(new FrostLabel(QStringLiteral("Try it now"), FrostText::headline, Frost::Token::text));
    words->addWidget(wrapping(QStringLiteral("Drag this photo up to the notch and drop it on \u201CMake it a JPG\u201D."),
                              FrostText::detail, Frost::Token::secondary));
    row->addLayout(words, 1);
    row->setAlignment(words, Qt::AlignVCenter);
    card->contentLayout()->addWidget(inside);
    return card;
}

void WelcomeView::lift()
{
    if (m_lifted)
        return;
    m_lifted = true;
    m_animator.animate(kLift, 1, kLiftSpring);
    place();
}

double WelcomeView::arms() const { return restingArms + (liftedArms - restingArms) * m_animator.value(kLift); }
double WelcomeView::rise() const { return liftHeight * m_animator.value(kLift); }

void WelcomeView::place()
{
    m_portrait->setArms(arms());
    static_cast<WashHeader*>(m_header)->setRise(rise());
}

void WelcomeView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_doneButton->click();
        return;
    }
    FrostRoot::keyPressEvent(event);
}

void WelcomeView::showEvent(QShowEvent* event)
{
    FrostRoot::showEvent(event);
    // Return presses "Got it" from the start.
    m_doneButton->setFocus(Qt::OtherFocusReason);
    if (m_opensAtLogin.get)
        m_login->setOn(m_opensAtLogin.get());
}

} // namespace CatchApp
