#include "ToolKit/Character/ChipArt.h"
#include "ToolKit/Character/ChipImages.h"
#include "ToolKit/Character/ChipPortrait.h"

#include "Platform/App/Bundle.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QPainter>
#include <QTemporaryDir>
#include <QTransform>
#include <QUuid>
#include <gtest/gtest.h>

using namespace ToolKit;

namespace {

using Eyes = ChipPortrait::Eyes;
using Mouth = ChipPortrait::Mouth;

constexpr int kSide = 100;
const QColor kNear(255, 0, 0);
const QColor kFar(0, 0, 255);

// A clear 100-pixel canvas with one drawing on it.
QImage canvas(const std::function<void(QPainter&)>& draw)
{
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter);
    return image;
}

QImage bar(const QPointF& from, qreal length, const QColor& color)
{
    return canvas([&](QPainter& p) { p.fillRect(QRectF(from.x() - 2, from.y(), 4, length), color); });
}

QImage square(const QRectF& where, const QColor& color)
{
    return canvas([&](QPainter& p) { p.fillRect(where, color); });
}

// A character of the test's own: arms are bars hanging 30 pixels from their
// shoulders (near at 30 %, 50 %; far at 70 %, 50 %), every other part a small square of its own.
class ChipPortraitTest : public ::testing::Test {
protected:
    QString id = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QTemporaryDir nookfolk;

    QString folder() const { return nookfolk.filePath(id + QStringLiteral("-square")); }

    void writeParts(const QStringList& leaveOut = {}, const QByteArray& layout =
                        R"({"shoulderNear": [30, 50], "shoulderFar": [70, 50], "hip": [1, 2, 3]})")
    {
        QDir().mkpath(folder());
        const QHash<QString, QImage> parts{
            {QStringLiteral("arm-near"), bar(QPointF(30, 50), 30, kNear)},
            {QStringLiteral("arm-far"), bar(QPointF(70, 50), 30, kFar)},
            {QStringLiteral("body"), square(QRectF(45, 2, 10, 6), Qt::green)},
            {QStringLiteral("eyes-open"), square(QRectF(2, 2, 6, 6), Qt::white)},
            {QStringLiteral("eyes-happy"), square(QRectF(12, 2, 6, 6), Qt::white)},
            {QStringLiteral("eyes-shut"), square(QRectF(22, 2, 6, 6), Qt::white)},
            {QStringLiteral("mouth-smile"), square(QRectF(60, 2, 6, 6), Qt::yellow)},
            {QStringLiteral("mouth-open"), square(QRectF(70, 2, 6, 6), Qt::yellow)},
            {QStringLiteral("leg-near"), square(QRectF(40, 92, 6, 6), Qt::magenta)},
            {QStringLiteral("leg-far"), square(QRectF(54, 92, 6, 6), Qt::cyan)},
        };
        for (auto part = parts.begin(); part != parts.end(); ++part) {
            if (!leaveOut.contains(part.key())) {
                ASSERT_TRUE(part.value().save(QDir(folder()).filePath(part.key() + ".png")));
            }
        }
        QFile file(QDir(folder()).filePath("layout.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(layout);
    }

    QImage portrait(Eyes eyes, Mouth mouth, double arms)
    {
        const auto images = ChipImages::load(id, QStringLiteral("square"), nookfolk.path());
        return canvas([&](QPainter& p) { ChipPortrait::paint(p, QRectF(0, 0, kSide, kSide), images.get(), eyes, mouth, arms); });
    }
};

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 60 && std::abs(a.green() - b.green()) < 60 &&
           std::abs(a.blue() - b.blue()) < 60 && a.alpha() > 200;
}

// The point `along` pixels down an arm hanging from a shoulder, turned about a pivot.
QPoint armPoint(const QPointF& shoulder, const QPointF& pivot, double degrees, qreal along)
{
    QTransform turn;
    turn.translate(pivot.x(), pivot.y());
    turn.rotate(degrees);
    turn.translate(-pivot.x(), -pivot.y());
    return turn.map(shoulder + QPointF(0, along)).toPoint();
}

struct ArmCase {
    double arms;
    double nearDegrees;
    double farDegrees;
};

class ChipPortraitArms : public ChipPortraitTest, public ::testing::WithParamInterface<ArmCase> {};

TEST_P(ChipPortraitArms, TurnEachArmAboutItsShoulder)
{
    writeParts();
    const ArmCase c = GetParam();
    const QImage image = portrait(Eyes::open, Mouth::smile, c.arms);
    for (const qreal along : {12.0, 24.0}) {
        const QPoint nearAt = armPoint({30, 50}, {30, 50}, c.nearDegrees, along);
        const QPoint farAt = armPoint({70, 50}, {70, 50}, c.farDegrees, along);
        EXPECT_TRUE(near(image.pixelColor(nearAt), kNear)) << "near arm at " << nearAt.x() << "," << nearAt.y();
        EXPECT_TRUE(near(image.pixelColor(farAt), kFar)) << "far arm at " << farAt.x() << "," << farAt.y();
    }
    if (c.arms != 0) {
        // Where the unturned arms hung is clear now.
        EXPECT_EQ(image.pixelColor(30, 74).alpha(), 0);
        EXPECT_EQ(image.pixelColor(70, 74).alpha(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Arms, ChipPortraitArms,
                         ::testing::Values(ArmCase{0.0, 0.0, 0.0}, ArmCase{0.5, 75.0, -75.0},
                                           ArmCase{1.0, 150.0, -150.0}, ArmCase{0.4, 60.0, -60.0}));

TEST_F(ChipPortraitTest, DrawsTheChosenEyesAndMouthAndNoMouthForNone)
{
    writeParts();
    struct Case {
        Eyes eyes;
        Mouth mouth;
        QPoint eyesAt;
        std::optional<QPoint> mouthAt;
    };
    const Case cases[] = {
        {Eyes::open, Mouth::smile, {4, 4}, QPoint(62, 4)},
        {Eyes::happy, Mouth::open, {14, 4}, QPoint(72, 4)},
        {Eyes::shut, Mouth::none, {24, 4}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ChipPortrait::raw(c.eyes).toStdString() + "/" + ChipPortrait::raw(c.mouth).toStdString());
        const QImage image = portrait(c.eyes, c.mouth, 0);
        int eyeLayers = 0;
        int mouthLayers = 0;
        for (const int x : {4, 14, 24})
            eyeLayers += image.pixelColor(x, 4).alpha() > 0 ? 1 : 0;
        for (const int x : {62, 72})
            mouthLayers += image.pixelColor(x, 4).alpha() > 0 ? 1 : 0;
        EXPECT_EQ(eyeLayers, 1);
        EXPECT_TRUE(near(image.pixelColor(c.eyesAt), Qt::white));
        EXPECT_EQ(mouthLayers, c.mouthAt ? 1 : 0);
        if (c.mouthAt) {
            EXPECT_TRUE(near(image.pixelColor(*c.mouthAt), Qt::yellow));
        }
        EXPECT_TRUE(near(image.pixelColor(50, 4), Qt::green)) << "the body";
        EXPECT_TRUE(near(image.pixelColor(42, 94), Qt::magenta)) << "the near leg";
    }
}

TEST(ChipImagesLayout, KeepsOnlyEntriesOfTwoNumbers)
{
    const QHash<QString, QPointF> joints = ChipImages::readJoints(R"({"one": [1], "three": [1, 2, 3], "two": [12.5, 40]})");
    EXPECT_EQ(joints.size(), 1);
    EXPECT_EQ(joints.value("two"), QPointF(12.5, 40));

    for (const QByteArray& bad : {QByteArray(R"({"shoulderNear": [30, 50], "name": ["x", 1]})"),
                                  QByteArray(R"({"shoulderNear": [30, 50], "name": "x"})"),
                                  QByteArray("[[30, 50]]"), QByteArray("not json")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_TRUE(ChipImages::readJoints(bad).isEmpty());
    }
}

TEST_F(ChipPortraitTest, ALayoutHoldingTextTurnsBothArmsAboutTheCentre)
{
    writeParts({}, R"({"shoulderNear": [30, 50], "shoulderFar": [70, 50], "note": ["left"]})");
    const QImage image = portrait(Eyes::open, Mouth::smile, 0.5);
    const QPoint nearAt = armPoint({30, 50}, {50, 50}, 75, 20);
    const QPoint farAt = armPoint({70, 50}, {50, 50}, -75, 20);
    EXPECT_TRUE(near(image.pixelColor(nearAt), kNear)) << nearAt.x() << "," << nearAt.y();
    EXPECT_TRUE(near(image.pixelColor(farAt), kFar)) << farAt.x() << "," << farAt.y();
}

TEST_F(ChipPortraitTest, WithoutABodyDrawsNothingAndLooksAgainNextTime)
{
    writeParts({QStringLiteral("body")});
    EXPECT_EQ(ChipImages::load(id, "square", nookfolk.path()), nullptr);
    const QImage empty = portrait(Eyes::open, Mouth::smile, 0);
    EXPECT_EQ(empty, canvas([](QPainter&) {}));

    // The body arrives: the next drawing finds the character.
    writeParts();
    const QImage drawn = portrait(Eyes::open, Mouth::smile, 0);
    EXPECT_TRUE(near(drawn.pixelColor(50, 4), Qt::green));
}

TEST_F(ChipPortraitTest, ASecondPaintReadsNoFile)
{
    writeParts();
    const QImage first = portrait(Eyes::happy, Mouth::open, 0.5);
    ASSERT_TRUE(QDir(folder()).removeRecursively());
    EXPECT_EQ(portrait(Eyes::happy, Mouth::open, 0.5), first);
}

TEST_F(ChipPortraitTest, TheWidgetPaintsFromTheBundlesFolderCentredAsASquare)
{
    writeParts();
    // The bundle's folder is "<resources>/Nookfolk": make it the test's folder.
    QTemporaryDir root;
    ASSERT_TRUE(QFile::link(nookfolk.path(), root.filePath("Nookfolk")));
    qputenv("KESP_RESOURCES", root.path().toUtf8());
    ChipPortrait widget(id, "square", Eyes::open, Mouth::smile, 0);
    widget.resize(200, 100);
    const QImage picture = widget.grab().toImage();
    qunsetenv("KESP_RESOURCES");
    // The 100-pixel square sits in the middle of the 200-pixel width: the body's square lands at x 50 + 50.
    EXPECT_TRUE(near(picture.pixelColor(100, 4), Qt::green));
    EXPECT_EQ(picture.pixelColor(20, 4).alpha(), 0);
}

TEST(ChipPortraitAccess, IsHiddenFromAssistiveTechnology)
{
    ChipPortrait portrait("chrome", "square", Eyes::happy, Mouth::smile, 0.4);
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&portrait);
    ASSERT_TRUE(access);
    EXPECT_TRUE(access->state().invisible);
}

TEST(ChipPortraitRaw, ReadsOnlyTheExactRawValues)
{
    EXPECT_EQ(ChipPortrait::eyesFromRaw("happy"), Eyes::happy);
    EXPECT_EQ(ChipPortrait::eyesFromRaw("Happy"), std::nullopt);
    EXPECT_EQ(ChipPortrait::mouthFromRaw("none"), Mouth::none);
    EXPECT_EQ(ChipPortrait::mouthFromRaw(" smile"), std::nullopt);
    for (const Eyes eyes : {Eyes::open, Eyes::happy, Eyes::shut})
        EXPECT_EQ(ChipPortrait::eyesFromRaw(ChipPortrait::raw(eyes)), eyes);
    for (const Mouth mouth : {Mouth::smile, Mouth::open, Mouth::none})
        EXPECT_EQ(ChipPortrait::mouthFromRaw(ChipPortrait::raw(mouth)), mouth);
}

// The shipped pictures are what the drawing program makes: redraw and compare.
TEST(ChipArtShipped, MatchesWhatTheProgramDraws)
{
    const QString nookfolk = Platform::Bundle::resourcesFolder() + "/Nookfolk";
    for (const QString& id : ChipArt::ids()) {
        const QHash<QString, QImage> parts = ChipArt::parts(id);
        ASSERT_EQ(parts.size(), ChipImages::partNames().size());
        const QDir folder(nookfolk + "/" + id + "-square");
        for (auto part = parts.begin(); part != parts.end(); ++part) {
            SCOPED_TRACE((id + "/" + part.key()).toStdString());
            const QImage shipped =
                QImage(folder.filePath(part.key() + ".png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            ASSERT_EQ(shipped.size(), QSize(ChipArt::canvas, ChipArt::canvas));
            const QImage drawn = part.value().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            // Antialiasing may differ by a step or two between processors; a drawing change moves far more.
            int differing = 0;
            int worst = 0;
            for (int y = 0; y < drawn.height(); ++y) {
                const QRgb* a = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
                const QRgb* b = reinterpret_cast<const QRgb*>(shipped.constScanLine(y));
                for (int x = 0; x < drawn.width(); ++x) {
                    const int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                            std::abs(qBlue(a[x]) - qBlue(b[x])), std::abs(qAlpha(a[x]) - qAlpha(b[x]))});
                    worst = std::max(worst, d);
                    differing += d > 2 ? 1 : 0;
                }
            }
            EXPECT_LE(differing, 16) << "worst difference " << worst;
        }
        QFile layout(folder.filePath("layout.json"));
        ASSERT_TRUE(layout.open(QIODevice::ReadOnly)) << id.toStdString();
        const auto shippedJoints = ChipImages::readJoints(layout.readAll());
        EXPECT_EQ(shippedJoints, ChipImages::readJoints(ChipArt::layout(id)));
        EXPECT_TRUE(shippedJoints.contains("shoulderFar") && shippedJoints.contains("shoulderNear"));
    }
}

// Each character is itself: chrome light, noir dark with light eyes, circuit with its traces.
TEST(ChipArtLooks, EachCharacterIsRecognisable)
{
    const auto lightness = [](const QImage& image, QPoint at) { return image.pixelColor(at).lightness(); };
    const QPoint belly(256, 320);
    const auto chrome = ChipArt::parts("chrome");
    const auto noir = ChipArt::parts("noir");
    EXPECT_GT(lightness(chrome.value("body"), belly), 170);
    EXPECT_LT(lightness(noir.value("body"), belly), 50);
    EXPECT_GT(lightness(noir.value("eyes-open"), QPoint(214, 218)), 200);
    // The circuit's body carries its lines: many more distinct colours across it than a plain gradient row.
    const QImage circuit = ChipArt::parts("circuit").value("body");
    QSet<QRgb> row;
    for (int x = 150; x < 362; ++x)
        row.insert(circuit.pixel(x, 300));
    QSet<QRgb> plain;
    for (int x = 150; x < 362; ++x)
        plain.insert(noir.value("body").pixel(x, 300));
    EXPECT_GT(row.size(), plain.size());
    EXPECT_TRUE(ChipArt::parts("unknown").isEmpty());
}

} // namespace
