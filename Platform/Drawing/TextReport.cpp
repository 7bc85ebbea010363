#include "Platform/Drawing/TextReport.h"

#include <QVariant>
#include <QWidget>

namespace Platform {
namespace {

constexpr char reportProperty[] = "kespTextReport";

} // namespace

void TextReport::add(const QWidget& paintedOn, const PaintedText& text)
{
    for (const QWidget* widget = &paintedOn; widget; widget = widget->parentWidget()) {
        const quintptr listening = widget->property(reportProperty).value<quintptr>();
        if (listening) {
            reinterpret_cast<TextReport*>(listening)->m_texts << Entry{&paintedOn, text};
            return;
        }
    }
}

TextReport::TextReport(QWidget& root)
    : m_root(&root)
    , m_before(root.property(reportProperty).value<quintptr>())
{
    root.setProperty(reportProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
}

TextReport::~TextReport()
{
    if (m_root)
        m_root->setProperty(reportProperty, m_before ? QVariant::fromValue(m_before) : QVariant());
}

QList<PaintedText> TextReport::on(const QWidget& widget) const
{
    QList<PaintedText> texts;
    for (const Entry& entry : m_texts) {
        if (entry.widget == &widget)
            texts << entry.text;
    }
    return texts;
}

} // namespace Platform
