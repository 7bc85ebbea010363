#pragma once

#include "Photrel/Engine/Convert.h"
#include "Platform/App/Sanitizers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QUuid>
#include <QWaitCondition>

#include <algorithm>
#include <memory>
#include <optional>
#include <unistd.h>

// A bin that holds each conversion that reaches it until the test lets them
// all go: with the destination replace, a conversion reaches the bin after
// its new file is in place, so the held ones are pictures being finished.
// The bound only keeps code that waits for the conversions from hanging the
// suite: it is far longer than a test on a busy machine takes to let go (a
// window of 20,000 pictures opened under the sanitizers with every core busy
// took over 30 s), so a test that lets go never meets it. The bin lets go
// once the test is done with it too, when an assertion ended the test first.
class HeldTrash {
public:
    explicit HeldTrash(const QString& bin) : m_state(std::make_shared<State>()) { m_state->bin = bin; QDir().mkpath(bin); }
    ~HeldTrash() { open(); }
    HeldTrash(const HeldTrash&) = delete;
    HeldTrash& operator=(const HeldTrash&) = delete;

    // The conversions hold what they share with the test, so one that is
    // still ending when the test is done touches nothing that has gone.
    Photrel::TrashAction action() const
    {
        return [state = m_state](const QUrl& file) -> std::optional<QString> {
            {
                QMutexLocker locker(&state->lock);
                ++state->held;
                QDeadlineTimer bound(boundMilliseconds);
                while (!state->open && !bound.hasExpired()) {
                    if (state->openAt && state->openAt->hasExpired()) {
                        state->open = true;
                        break;
                    }
                    state->moved.wait(&state->lock, state->openAt ? std::min(bound, *state->openAt) : bound);
                }
                state->outwaited = state->outwaited || !state->open;
                --state->held;
            }
            const QString into = QDir(state->bin).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
            if (!QFile::rename(file.toLocalFile(), into))
                return std::nullopt;
            QMutexLocker locker(&state->lock);
            ++state->passed;
            return into;
        };
    }
    void open() const
    {
        QMutexLocker locker(&m_state->lock);
        m_state->open = true;
        m_state->moved.wakeAll();
    }
    // Lets them go once this much time has passed: pictures that take that
    // long to finish, for a test that must see whether it is waited for.
    void openIn(int milliseconds) const
    {
        QMutexLocker locker(&m_state->lock);
        m_state->openAt = QDeadlineTimer(milliseconds);
        m_state->moved.wakeAll();
    }
    int held() const
    {
        QMutexLocker locker(&m_state->lock);
        return m_state->held;
    }
    int passed() const
    {
        QMutexLocker locker(&m_state->lock);
        return m_state->passed;
    }
    // Whether some conversion gave up waiting: the test did not let go in time.
    bool outwaited() const
    {
        QMutexLocker locker(&m_state->lock);
        return m_state->outwaited;
    }

private:
    static constexpr int boundMilliseconds = 120000 * Platform::Sanitizers::slowdown;

    struct State {
        QString bin;
        QMutex lock;
        QWaitCondition moved;
        bool open = false;
        std::optional<QDeadlineTimer> openAt;
        bool outwaited = false;
        int held = 0;
        int passed = 0;
    };
    std::shared_ptr<State> m_state;
};

// A folder of `count` names for one picture (hard links: no room taken).
inline bool linkedCopies(const QString& picture, const QString& folder, int count)
{
    if (!QDir().mkpath(folder))
        return false;
    const QByteArray from = QFile::encodeName(picture);
    for (int i = 0; i < count; ++i) {
        const QByteArray to = QFile::encodeName(QDir(folder).filePath(QStringLiteral("p%1.png").arg(i)));
        if (::link(from.constData(), to.constData()) != 0)
            return false;
    }
    return true;
}
