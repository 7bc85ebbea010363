#include "HeadwayWatch.h"

#include "Platform/Pasteboard/PromiseReceiver.h"

namespace TestSupport {
namespace {

// A receiver whose headway the test hears of too, after whoever asked for the file.
class Receiver : public Platform::PromiseReceiver {
public:
    Receiver(std::shared_ptr<Platform::PromiseReceiver> receiver, HeadwayWatch::Heard heard)
        : m_receiver(std::move(receiver)), m_heard(std::move(heard))
    {
    }
    QStringList fileTypes() const override { return m_receiver->fileTypes(); }
    using PromiseReceiver::receive;
    void receive(const QUrl& folder, Reader reader, Headway headway) override
    {
        m_receiver->receive(folder, std::move(reader), [folder, headway, heard = m_heard] {
            if (headway)
                headway();
            heard(folder);
        });
    }
    void stop() override { m_receiver->stop(); }

private:
    std::shared_ptr<Platform::PromiseReceiver> m_receiver;
    HeadwayWatch::Heard m_heard;
};

} // namespace

HeadwayWatch::HeadwayWatch(std::shared_ptr<Platform::Pasteboard> board, Heard heard)
    : m_board(std::move(board)), m_heard(std::move(heard))
{
}

QList<std::shared_ptr<Platform::PromiseReceiver>> HeadwayWatch::promiseReceivers() const
{
    QList<std::shared_ptr<Platform::PromiseReceiver>> watched;
    for (const auto& receiver : m_board->promiseReceivers())
        watched.append(std::make_shared<Receiver>(receiver, m_heard));
    return watched;
}

} // namespace TestSupport
