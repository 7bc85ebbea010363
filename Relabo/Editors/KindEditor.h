#pragma once

#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace Relabo {

// The base of the eight rule editors: it holds the settings it shows and
// hands every change on as the whole settings value, so a write always keeps
// the rule's kind. Controls are made once; refresh() shows the settings in
// them and hides the parts that do not apply.
template <typename Settings>
class KindEditor : public QWidget {
public:
    using Write = std::function<void(const Settings&)>;

    static constexpr int spacing = 8;

    explicit KindEditor(Write write, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_write(std::move(write))
        , m_stack(new QVBoxLayout(this))
    {
        m_stack->setContentsMargins(0, 0, 0, 0);
        m_stack->setSpacing(spacing);
    }

    const Settings& rule() const { return m_rule; }
    void setRule(const Settings& rule)
    {
        m_rule = rule;
        refresh();
    }

protected:
    virtual void refresh() = 0;

    QVBoxLayout* stack() const { return m_stack; }

    // Changes a copy of the settings and writes it back when it differs.
    template <typename Change>
    void change(Change&& edit)
    {
        Settings next = m_rule;
        edit(next);
        if (next == m_rule)
            return;
        m_rule = next;
        refresh();
        m_write(next);
    }

    // change() as a value, for the fields that hand their edits on themselves.
    auto edits()
    {
        return [this](auto edit) { change(edit); };
    }

private:
    Settings m_rule;
    Write m_write;
    QVBoxLayout* m_stack;
};

} // namespace Relabo
