/*
 * Builds two groups, idle and running, of which one shows at a time, and redraws both from the
 * batch model. The constructor makes the controls once, connects the model's changed signal to
 * refresh and calls refresh itself for the first state. Clicks go out to the model or to the
 * window's actions and alter nothing here; the panel follows when the model reports a change. The
 * button's title and the bar's fraction are worked out from the model alone.
 */
#include "Photrel/MainView/RunPanel.h"

#include "Photrel/Batch/BatchModel.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostProgress.h"
#include "ToolKit/Design/Frost/Frost.h"

#include <QHBoxLayout>
#include <QShortcut>
#include <QVBoxLayout>

namespace Photrel {

using namespace ToolKit;

// The panel keeps the bare model pointer and uses it on clicks and in refresh, so the model must
// outlive it.
RunPanel::RunPanel(BatchModel* model, WindowActions actions, QWidget* parent)
    : QWidget(parent), m_model(model), m_actions(std::move(actions))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);

    m_idle = new QWidget(this);
    auto* idle = new QVBoxLayout(m_idle);
    idle->setContentsMargins(0, 0, 0, 0);
    idle->setSpacing(9);
    FrostButtonStyle prominent = FrostButtonStyle::frostProminent();
    prominent.wide = true;
    m_primary = new FrostButton(QString(), prominent, QString(), m_idle);
    connect(m_primary, &FrostButton::clicked, this, [this] { m_actions.runConvert(); });
    // The window's default button: Return presses it wherever the focus is,
    // as long as it is shown and enabled (a shortcut of a hidden or disabled
    // widget does not fire, so Return then goes to the focused control).
    auto* press = new QShortcut(m_primary);
    // Qt tells the main Return key from the keypad's Enter, so both are listed.
    press->setKeys({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    press->setContext(Qt::WindowShortcut);
    connect(press, &QShortcut::activated, m_primary, &FrostButton::click);
    FrostButtonStyle glass = FrostButtonStyle::frost();
    glass.wide = true;
    m_reveal = new FrostButton(QStringLiteral("Show in File Manager"), glass, QStringLiteral("magnifyingglass"), m_idle);
    connect(m_reveal, &FrostButton::clicked, this, [this] { m_model->revealOutputs(); });
    idle->addWidget(m_primary);
    idle->addWidget(m_reveal);

    m_running = new QWidget(this);
    auto* running = new QVBoxLayout(m_running);
    running->setContentsMargins(0, 0, 0, 4);
    running->setSpacing(9);
    auto* line = new QHBoxLayout;
    m_progressText = new FrostLabel(QString(), FrostText::detail, Frost::Token::secondary, m_running);
    m_progressText->setMonospacedDigits(true);
    FrostButtonStyle stop = FrostButtonStyle::frostDestructive();
    stop.small = true;
    m_stop = new FrostButton(QStringLiteral("Stop"), stop, QString(), m_running);
    m_stop->setToolTip(QStringLiteral("Finish the images being written, then stop"));
    connect(m_stop, &FrostButton::clicked, this, [this] { m_model->stop(); });
    line->addWidget(m_progressText);
    line->addStretch(1);
    line->addWidget(m_stop);
    running->addLayout(line);
    m_bar = new FrostProgress(0, std::nullopt, m_running);
    running->addWidget(m_bar);

    column->addWidget(m_idle);
    column->addWidget(m_running);
    connect(model, &BatchModel::changed, this, &RunPanel::refresh);
    // The button title and progress text were made empty and neither group is hidden yet; this
    // first call fills them in and hides one group.
    refresh();
}

QString RunPanel::convertTitle(const BatchModel& model)
{
    const qint64 pending = model.pendingCount();
    const qint64 failed = model.failedCount();
    // With nothing pending, an empty list still reads "Convert", while a list with items reads
    // "All Converted". refresh disables the button in both cases.
    if (pending == 0)
        return model.items().isEmpty() ? QStringLiteral("Convert") : QStringLiteral("All Converted");
    // Failed images are taken to be counted among the pending ones. With 3 pending and 3 failed
    // only retries are left, so the title is "Try 3 Failed Images Again"; with 5 pending and 3
    // failed it is "Convert 5 Images".
    if (pending == failed)
        return failed == 1 ? QStringLiteral("Try the Failed Image Again")
                           : QStringLiteral("Try ") + QString::number(failed) + QStringLiteral(" Failed Images Again");
    return pending == 1 ? QStringLiteral("Convert 1 Image")
                        : QStringLiteral("Convert ") + QString::number(pending) + QStringLiteral(" Images");
}

double RunPanel::fraction(const BatchModel& model)
{
    if (model.runTotal() < 1)
        return 0;
    // Dividing as doubles matters, since whole numbers would give 0 until the very end: 3 of 12
    // gives 0.25. The clamp keeps the bar in range should the two counts disagree.
    return std::clamp(double(model.runFinished()) / double(model.runTotal()), 0.0, 1.0);
}

void RunPanel::refresh()
{
    const bool running = m_model->isRunning();
    m_idle->setVisible(!running);
    m_running->setVisible(running);
    m_primary->setTitle(convertTitle(*m_model));
    // Pending images are not enough: during a scan the button stays off, and Return with it.
    m_primary->setEnabled(m_model->pendingCount() > 0 && !m_model->isScanning());
    m_reveal->setVisible(!m_model->outputs().isEmpty());
    // A stop takes effect only once the images being written are finished. Until then this word
    // replaces the count, and Stop is disabled so that it can't be pressed again.
    m_progressText->setText(m_model->isStopping() ? QStringLiteral("Stopping…")
                                                  : QString::number(m_model->runFinished()) + QStringLiteral(" of ")
                                                        + QString::number(m_model->runTotal()) + QStringLiteral(" done"));
    m_stop->setEnabled(!m_model->isStopping());
    m_bar->setFraction(fraction(*m_model));
}

} // namespace Photrel
