#pragma once

// A drag's pasteboard as the program under test reads it, telling the test
// each time a receipt of a promised file has taken in a sender's headway:
// the receipt's own call has returned (its wait counts from now) when the
// test hears of it, with the receiving folder.
#include "Platform/Pasteboard/Pasteboard.h"

#include <QUrl>

#include <functional>
#include <memory>

namespace TestSupport {

class HeadwayWatch : public Platform::Pasteboard {
public:
    using Heard = std::function<void(const QUrl& folder)>;

    HeadwayWatch(std::shared_ptr<Platform::Pasteboard> board, Heard heard);

    qint64 changeCount() const override { return m_board->changeCount(); }
    QStringList types() const override { return m_board->types(); }
    QList<Platform::PasteboardItem> items() const override { return m_board->items(); }
    QVariant propertyList(const QString& type) const override { return m_board->propertyList(type); }
    QList<std::shared_ptr<Platform::PromiseReceiver>> promiseReceivers() const override;

private:
    std::shared_ptr<Platform::Pasteboard> m_board;
    Heard m_heard;
};

} // namespace TestSupport
