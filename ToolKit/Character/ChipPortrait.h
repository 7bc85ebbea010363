#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace ToolKit {

class ChipImages;

// The drawn character: its layered pictures stacked back to front, the arms
// turned about their shoulders by how far they are raised (0 at rest, 1 fully
// up, 150 degrees). Keeps a square, centred in whatever room it is given.
class ChipPortrait : public QWidget {
    Q_OBJECT
public:
    enum class Eyes { open, happy, shut };
    enum class Mouth { smile, open, none };

    static QString raw(Eyes eyes);
    static QString raw(Mouth mouth);
    // Exactly the raw values; anything else is none.
    static std::optional<Eyes> eyesFromRaw(const QString& raw);
    static std::optional<Mouth> mouthFromRaw(const QString& raw);

    ChipPortrait(QString id, QString shape, Eyes eyes, Mouth mouth, double arms, QWidget* parent = nullptr);

    const QString& id() const { return m_id; }
    const QString& shape() const { return m_shape; }
    Eyes eyes() const { return m_eyes; }
    Mouth mouth() const { return m_mouth; }
    double arms() const { return m_arms; }
    void setEyes(Eyes eyes);
    void setMouth(Mouth mouth);
    void setArms(double arms);

    // The one drawing, shared by the widget and by pictures: the character
    // loaded from the bundle into the largest square centred in `room`.
    static void paint(QPainter& painter, const QRectF& room, const QString& id, const QString& shape, Eyes eyes,
                      Mouth mouth, double arms);
    // The same for pictures already loaded; nothing is drawn without them.
    static void paint(QPainter& painter, const QRectF& room, const ChipImages* images, Eyes eyes, Mouth mouth,
                      double arms);

    // The square the stack takes inside a room.
    static QRectF frameIn(const QRectF& room);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_id;
    QString m_shape;
    Eyes m_eyes;
    Mouth m_mouth;
    double m_arms;
};

} // namespace ToolKit
