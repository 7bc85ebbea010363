#include "Platform/App/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QUuid>
#include <gtest/gtest.h>

TEST(SingleInstance, TheSecondCopyHandsItsMessageToTheFirst)
{
    const QString name = "kesp-test-" + QUuid::createUuid().toString(QUuid::Id128);
    Platform::SingleInstance first(name);
    ASSERT_TRUE(first.claim("settings"));
    QSignalSpy received(&first, &Platform::SingleInstance::messageReceived);

    Platform::SingleInstance second(name);
    EXPECT_FALSE(second.claim("settings"));
    QElapsedTimer timer;
    timer.start();
    while (received.isEmpty() && timer.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().first().toByteArray(), QByteArray("settings"));
}
