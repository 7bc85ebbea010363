#pragma once

#include <QObject>

namespace Relabo {

// Each value the sender's signal carries goes into one member of a rule:
// change is called with that edit, as a rule editor's own change() takes it.
// The connection lasts as long as context does.
template <typename Sender, typename Value, typename Rule, typename Member, typename Change>
void editOn(Sender* sender, void (Sender::*signal)(Value), QObject* context, Member Rule::*member, Change change)
{
    QObject::connect(sender, signal, context, [member, change](Value value) {
        change([member, value](Rule& rule) { rule.*member = value; });
    });
}

} // namespace Relabo
