#pragma once

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <optional>

namespace Catch {

class SidePictures;

// A note's attachment: its picture, scaled to fit at most 110 points high
// with rounded corners, or, when it is no picture, the document symbol with
// the file's name. The picture is read once, off the main thread.
class NoteAttachment : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxHeight = 110;

    NoteAttachment(const QUrl& file, SidePictures& pictures, QWidget* parent = nullptr);

    // Known once read: whether it shows a picture.
    std::optional<bool> isPicture() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void take();
    QFont nameFont() const;

    QUrl m_file;
    QPointer<SidePictures> m_pictures;
    std::optional<QImage> m_image;
};

} // namespace Catch
