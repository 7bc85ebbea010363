#pragma once

#include "Leafrin/Signatures/SavedSignature.h"
#include "ToolKit/Design/Controls/FrostWidget.h"

namespace Leafrin {

class PaperButton;

// One saved signature in the sign pane's list: its picture on a white
// card, chosen by a click, with a delete button on the card's top right
// corner that the picture keeps clear of. 64 points high.
class SignatureTile : public ToolKit::FrostPressable {
    Q_OBJECT
public:
    SignatureTile(const SavedSignature& signature, bool selected, QWidget* parent = nullptr);

    static constexpr int pictureHeight = 54;
    static constexpr int padding = 5;
    static constexpr int pictureInset = 7;
    static constexpr int buttonInset = 8;
    // Room between the delete button and the picture.
    static constexpr int buttonGap = 4;
    static constexpr int tileHeight = pictureHeight + 2 * padding;

    const QString& signatureId() const { return m_id; }
    bool isSelected() const { return m_selected; }
    PaperButton* deleteButton() const { return m_delete; }
    // Where the white paper and the picture on it are drawn.
    QRectF paperRect() const;
    QRectF pictureRect() const;

    QSize sizeHint() const override { return QSize(200, tileHeight); }
    QSize minimumSizeHint() const override { return QSize(2 * buttonInset + 40, tileHeight); }

signals:
    void deleteClicked();

protected:
    void paint(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_id;
    QImage m_image;
    bool m_selected;
    PaperButton* m_delete;
};

} // namespace Leafrin
