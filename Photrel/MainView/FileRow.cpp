#include "Photrel/MainView/FileRow.h"

#include "Photrel/MainView/SavedBadge.h"
#include "Photrel/MainView/Thumbnail.h"
#include "Platform/Desktop/FileViewer.h"
#include "Platform/Files/ByteCount.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSpinner.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Layout/Elision.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"
#include "ToolKit/Layout/LayoutClearing.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Photrel {
namespace {

using ToolKit::Frost;
using ToolKit::FrostLabel;
using ToolKit::FrostText;

const QString kDot = QStringLiteral(" \u00B7 ");
const QString kTimes = QStringLiteral(" \u00D7 ");

QString sizeText(int width, int height) { return QString::number(width) + kTimes + QString::number(height); }

} // namespace

FileRow::FileRow(const FileItem& item, const ConvertSettings& settings, bool canRemove, std::function<void()> remove,
                 QWidget* parent)
    : QWidget(parent), m_item(item), m_settings(settings), m_canRemove(canRemove), m_remove(std::move(remove))
{
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(8, 7, 10, 7);
    m_outer->setSpacing(stateLineSpacing);
    m_row = new QHBoxLayout;
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(12);
    m_outer->addLayout(m_row, 1);
    m_thumbnail = new Thumbnail(item.url, this);
    m_row->addWidget(m_thumbnail, 0, Qt::AlignVCenter);

    m_texts = new QVBoxLayout;
    m_texts->setSpacing(3);
    m_name = new FrostLabel(QString(), FrostText::body, Frost::Token::text, this);
    // A long name keeps its start and its extension.
    m_name->setElideMode(Qt::ElideMiddle);
    m_texts->addWidget(m_name);
    m_detailLine = new QWidget(this);
    new QHBoxLayout(m_detailLine);
    m_detailLine->layout()->setContentsMargins(0, 0, 0, 0);
    m_detailLine->installEventFilter(this);
    m_texts->addWidget(m_detailLine);
    m_row->addLayout(m_texts, 1);
    m_gap = new QSpacerItem(12, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_row->addItem(m_gap);

    m_trailing = new QWidget(this);
    auto* trailing = new QHBoxLayout(m_trailing);
    trailing->setContentsMargins(0, 0, 0, 0);
    trailing->setSpacing(8);
    m_row->addWidget(m_trailing, 0, Qt::AlignVCenter);
    build();
}

FileRow::Sizing::Sizing(const ConvertSettings& settings)
{
    // What a usual row needs in one line: its frame and thumbnail, a sizes
    // line whose source has given way to a few letters and whose target is
    // as long as these settings make it, and its state part.
    const QFontMetrics detail(Frost::font(FrostText::detail));
    QString target = OutputFormats::name(settings.format) + kDot + sizeText(8888, 8888);
    if (const auto limit = settings.limitBytes())
        target += QStringLiteral(" \u00B7 under ") + Platform::ByteCount::format(*limit);
    m_target = detail.horizontalAdvance(target);
    m_arrow = int(std::ceil(Frost::symbolSide(9))) + 5;
    m_sourceLeast = detail.horizontalAdvance(QStringLiteral("JPEG\u2026")) + 5;
    const int frame = 8 + Thumbnail::side + 12 + m_sourceLeast + m_arrow + m_target + 2 * 12 + 10;
    const int button = 8 + ToolKit::FrostIconButton::side;
    m_sized = frame + detail.horizontalAdvance(QStringLiteral("88.8 MB")) + button;
    m_converting = frame + detail.horizontalAdvance(QStringLiteral("Converting\u2026")) + 8 + 30;
    m_converted = frame + detail.horizontalAdvance(QStringLiteral("88.8 MB \u2192 888 KB")) + button;
    m_name = QFontMetrics(Frost::font(FrostText::body)).height();
    m_detail = detail.height();
}

bool FileRow::Sizing::compact(const FileItem& item, int width) const
{
    switch (item.state) {
    case FileItem::State::working: return width < m_converting;
    case FileItem::State::done: return width < m_converted;
    case FileItem::State::waiting:
    case FileItem::State::failed: break;
    }
    return width < m_sized;
}

int FileRow::Sizing::sizesLines(int width) const
{
    // Beside the thumbnail, in what the frame leaves of the row.
    const int words = width - 8 - Thumbnail::side - 12 - 10;
    if (m_sourceLeast + m_arrow + m_target <= words)
        return 1;
    // The source on a line of its own, the target under it, wrapped when
    // even a line of its own is too short for it.
    return m_arrow + m_target <= words ? 2 : 3;
}

int FileRow::Sizing::height(const FileItem& item, int width) const
{
    // Beside the thumbnail the name and its detail; in a compact row the
    // state line under them.
    const bool problem = item.state == FileItem::State::failed
                      || (item.state == FileItem::State::done && item.output && item.output->missedLimit);
    const bool compact = this->compact(item, width);
    const int lines = problem ? 2 : compact ? sizesLines(width) : 1;
    const int words = std::max(Thumbnail::side, m_name + 3 + lines * m_detail);
    const int height = 7 + words + 7;
    return compact ? height + stateLineSpacing + ToolKit::FrostIconButton::side : height;
}

QString FileRow::sourceText(const FileItem& item)
{
    if (item.width && item.height)
        return item.formatName + kDot + sizeText(*item.width, *item.height);
    return item.formatName;
}

QString FileRow::targetText(const FileItem& item, const ConvertSettings& settings)
{
    if (item.state == FileItem::State::done && item.output)
        return item.output->formatName + kDot + sizeText(item.output->width, item.output->height);
    const QString format = OutputFormats::name(settings.format);
    if (!item.width || !item.height)
        return format;
    const PicturePlan plan = settings.plan(std::max(1, *item.width), std::max(1, *item.height));
    QString text = format + kDot + sizeText(plan.width, plan.height);
    if (const auto limit = settings.limitBytes())
        text += QStringLiteral(" \u00B7 under ") + Platform::ByteCount::format(*limit);
    return text;
}

QString FileRow::missedLimitText(qint64 limit)
{
    return QStringLiteral("Couldn't get under ") + Platform::ByteCount::format(limit)
         + QStringLiteral(". This is the smallest it would go.");
}

QString FileRow::changeText(const FileItem::Output& output)
{
    return Platform::ByteCount::format(output.originalBytes) + QStringLiteral(" \u2192 ")
         + Platform::ByteCount::format(output.bytes);
}

double FileRow::saved(const FileItem::Output& output)
{
    if (output.originalBytes < 1)
        return 0;
    return 1.0 - double(output.bytes) / double(output.originalBytes);
}

void FileRow::show(const FileItem& item, const ConvertSettings& settings, bool canRemove)
{
    if (item == m_item && settings == m_settings && canRemove == m_canRemove)
        return;
    m_item = item;
    m_settings = settings;
    m_canRemove = canRemove;
    fit(Sizing(m_settings));
    m_thumbnail->setUrl(item.url);
    build();
}

QString FileRow::detailText() const
{
    if (m_detail)
        return m_detail->text();
    return sourceText(m_item) + QStringLiteral(" \u2192 ") + targetText(m_item, m_settings);
}

void FileRow::build()
{
    const QString name = m_item.url.fileName();
    m_name->setText(name);
    m_name->setToolTip(name);

    ToolKit::LayoutClearing::clear(m_detailLine->layout());
    ToolKit::LayoutClearing::clear(m_trailing->layout());
    m_detail = nullptr;
    m_source = nullptr;
    m_target = nullptr;
    m_button = nullptr;
    m_badge = nullptr;
    auto* detail = static_cast<QHBoxLayout*>(m_detailLine->layout());
    detail->setSpacing(5);
    const bool missed = m_item.state == FileItem::State::done && m_item.output && m_item.output->missedLimit;
    const auto problem = [&](const QString& symbol, const QString& text, Frost::Token colour) {
        m_detail = new FrostLabel(text, FrostText::detail, colour, m_detailLine);
        m_detail->setMaximumLines(2);
        // The row keeps room for two lines; a one-line text stands at the top
        // of it, and the symbol stands in the middle of the first line.
        m_detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto* mark = new ToolKit::FrostSymbol(symbol, 11, colour, m_detailLine);
        mark->setFixedHeight(int(std::ceil(QFontMetricsF(m_detail->font()).lineSpacing())));
        detail->addWidget(mark, 0, Qt::AlignTop);
        detail->addWidget(m_detail, 1, Qt::AlignTop);
    };
    if (m_item.state == FileItem::State::failed) {
        problem(QStringLiteral("exclamationmark.triangle.fill"), m_item.failure, Frost::Token::danger);
    } else if (missed) {
        problem(QStringLiteral("exclamationmark.circle.fill"), missedLimitText(*m_item.output->missedLimit),
                Frost::Token::warning);
    } else {
        auto* source = new FrostLabel(sourceText(m_item), FrostText::detail, Frost::Token::secondary, m_detailLine);
        auto* arrow = new ToolKit::FrostSymbol(QStringLiteral("arrow.right"), 9, Frost::Token::tertiary, m_detailLine);
        auto* target = new FrostLabel(targetText(m_item, m_settings), FrostText::detail, Frost::Token::secondary,
                                      m_detailLine);
        if (m_sizesLines == 1) {
            detail->addWidget(source);
            detail->addWidget(arrow);
            detail->addWidget(target);
            detail->addStretch(1);
        } else {
            // Too narrow for one line: what it is, and under it what it becomes.
            auto* lines = new QVBoxLayout;
            lines->setSpacing(0);
            lines->addWidget(source);
            auto* becomes = new QHBoxLayout;
            becomes->setSpacing(5);
            becomes->addWidget(arrow, 0, Qt::AlignTop);
            becomes->addWidget(target, 1);
            lines->addLayout(becomes);
            detail->addLayout(lines, 1);
            target->setMaximumLines(2);
        }
        // The source is what gives way in a narrow row; it shows whole on hover.
        ToolKit::Elision::allow(source);
        source->setToolTip(source->text());
        m_source = source;
        m_target = target;
        fitSizesLine();
    }

    auto* trailing = static_cast<QHBoxLayout*>(m_trailing->layout());
    const auto sizeLabel = [this](const QString& text, Frost::Token colour) {
        auto* label = new FrostLabel(text, FrostText::detail, colour, m_trailing);
        label->setMonospacedDigits(true);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    switch (m_item.state) {
    case FileItem::State::working: {
        trailing->addWidget(new FrostLabel(QStringLiteral("Converting…"), FrostText::detail, Frost::Token::secondary,
                                           m_trailing));
        auto* spinner = new ToolKit::FrostSpinner(18, m_trailing);
        auto* frame = new QWidget(m_trailing);
        frame->setFixedWidth(30);
        auto* centre = new QHBoxLayout(frame);
        centre->setContentsMargins(0, 0, 0, 0);
        centre->addWidget(spinner, 0, Qt::AlignCenter);
        trailing->addWidget(frame);
        if (m_compact)
            trailing->addStretch(1);
        break;
    }
    case FileItem::State::done: {
        if (!m_item.output)
            break;
        auto* change = sizeLabel(changeText(*m_item.output), Frost::Token::text);
        auto* badge = new SavedBadge(saved(*m_item.output), m_trailing);
        m_badge = badge;
        if (m_compact) {
            // On its own line the change and its badge read side by side.
            trailing->addWidget(change, 0, Qt::AlignVCenter);
            trailing->addWidget(badge, 0, Qt::AlignVCenter);
            trailing->addStretch(1);
        } else {
            auto* column = new QVBoxLayout;
            column->setSpacing(3);
            column->addWidget(change, 0, Qt::AlignRight);
            column->addWidget(badge, 0, Qt::AlignRight);
            trailing->addLayout(column);
        }
        m_button = new ToolKit::FrostIconButton(QStringLiteral("magnifyingglass"),
                                                QStringLiteral("Show the converted file in the file manager"),
                                                std::nullopt, m_trailing);
        const QUrl output = m_item.output->url;
        connect(m_button, &ToolKit::FrostIconButton::clicked, this, [output] { Platform::FileViewer::reveal({output}); });
        trailing->addWidget(m_button);
        break;
    }
    case FileItem::State::waiting:
    case FileItem::State::failed: {
        trailing->addWidget(sizeLabel(Platform::ByteCount::format(m_item.bytes), Frost::Token::secondary));
        if (m_compact)
            trailing->addStretch(1);
        m_button = new ToolKit::FrostIconButton(QStringLiteral("xmark"), QStringLiteral("Take this image off the list"),
                                                std::nullopt, m_trailing);
        m_button->setEnabled(m_canRemove);
        connect(m_button, &ToolKit::FrostIconButton::clicked, this, [this] {
            if (m_remove)
                m_remove();
        });
        trailing->addWidget(m_button);
        break;
    }
    }
    // The button shows only under the pointer; until then what is before
    // it takes its room, up to the row's end.
    if (m_button)
        m_button->setVisible(m_hovering);
}

void FileRow::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    if (m_button)
        m_button->setVisible(hovering);
    update();
}

bool FileRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_detailLine && event->type() == QEvent::Resize)
        fitSizesLine();
    return QWidget::eventFilter(watched, event);
}

void FileRow::fitSizesLine()
{
    if (!m_source || !m_target || m_sizesLines != 1)
        return;
    // The target keeps its whole width while the source can still give
    // way down to a few letters; only a row narrower than that cuts both.
    const auto* line = static_cast<QHBoxLayout*>(m_detailLine->layout());
    const int arrow = line->itemAt(1) && line->itemAt(1)->widget() ? line->itemAt(1)->widget()->sizeHint().width() : 0;
    const int sourceLeast = QFontMetrics(m_source->font()).horizontalAdvance(QStringLiteral("JPEG\u2026"));
    const int room = m_detailLine->width() - arrow - 2 * line->spacing() - sourceLeast;
    m_target->setMinimumWidth(std::clamp(room, 0, m_target->sizeHint().width()));
}

void FileRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (fit(Sizing(m_settings)))
        build();
}

bool FileRow::fit(const Sizing& sizing)
{
    const bool compact = sizing.compact(m_item, width());
    const int lines = compact ? sizing.sizesLines(width()) : 1;
    if (compact == m_compact && lines == m_sizesLines)
        return false;
    m_sizesLines = lines;
    if (compact != m_compact) {
        m_compact = compact;
        arrange();
    }
    return true;
}

void FileRow::arrange()
{
    if (m_compact) {
        m_row->removeWidget(m_trailing);
        m_gap->changeSize(0, 0);
        m_outer->addWidget(m_trailing);
        m_texts->addStretch(1);
        m_row->setAlignment(m_thumbnail, Qt::AlignTop);
    } else {
        m_outer->removeWidget(m_trailing);
        delete m_texts->takeAt(m_texts->count() - 1);  // the stretch under the words
        m_gap->changeSize(12, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        m_row->addWidget(m_trailing, 0, Qt::AlignVCenter);
        m_row->setAlignment(m_thumbnail, Qt::AlignVCenter);
    }
    m_outer->invalidate();
}

void FileRow::enterEvent(QEnterEvent*) { setHovering(true); }
void FileRow::leaveEvent(QEvent*) { setHovering(false); }

void FileRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ToolKit::FrostSurface::selectable(painter, rect(), Frost::controlRadius(), false, m_hovering);
}

} // namespace Photrel
