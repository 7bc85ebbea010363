#include "PhotrelFixture.h"

#include "Photrel/Engine/NameReserver.h"

#include <QtConcurrent/QtConcurrentRun>

using namespace Photrel;

class Reserving : public PhotrelFixture {
protected:
    QUrl folder() const { return QUrl::fromLocalFile(dir.path() + u'/'); }
    void touch(const QString& name) { TestPictures::text(path(name)); }
};

TEST_F(Reserving, CountsWithAHyphenAndNeverHandsOutANameTwice)
{
    NameReserver reserver;
    EXPECT_EQ(reserver.claim(QStringLiteral("photo"), QStringLiteral("jpg"), folder()).fileName(), u"photo.jpg");
    EXPECT_EQ(reserver.claim(QStringLiteral("photo"), QStringLiteral("jpg"), folder()).fileName(), u"photo-2.jpg");
    // Compared without regard to case.
    EXPECT_EQ(reserver.claim(QStringLiteral("Photo"), QStringLiteral("JPG"), folder()).fileName(), u"Photo-3.JPG");
}

TEST_F(Reserving, SkipsExistingFilesAndTheSource)
{
    touch(QStringLiteral("photo.jpg"));
    NameReserver reserver;
    EXPECT_EQ(reserver.claim(QStringLiteral("photo"), QStringLiteral("jpg"), folder()).fileName(), u"photo-2.jpg");
    touch(QStringLiteral("Photo.JPG"));
    NameReserver other;
    EXPECT_EQ(other.claim(QStringLiteral("Photo"), QStringLiteral("jpg"), folder(), std::nullopt, url(QStringLiteral("Photo.JPG")))
                  .fileName(),
              u"Photo-2.jpg");
}

TEST_F(Reserving, TheLastOutputMayBeWrittenOver)
{
    touch(QStringLiteral("photo.jpg"));
    NameReserver reserver;
    EXPECT_EQ(reserver.claim(QStringLiteral("photo"), QStringLiteral("jpg"), folder(), url(QStringLiteral("photo.jpg")))
                  .fileName(),
              u"photo.jpg");
}

TEST_F(Reserving, ParallelClaimsGetDifferentNames)
{
    NameReserver reserver;
    QList<QFuture<QUrl>> claims;
    for (int i = 0; i < 16; ++i)
        claims.append(QtConcurrent::run([&] { return reserver.claim(QStringLiteral("photo"), QStringLiteral("jpg"), folder()); }));
    QSet<QString> names;
    for (auto& claim : claims)
        names.insert(claim.result().fileName());
    EXPECT_EQ(names.size(), 16);
    EXPECT_TRUE(names.contains(QStringLiteral("photo.jpg")));
    EXPECT_TRUE(names.contains(QStringLiteral("photo-16.jpg")));
}
