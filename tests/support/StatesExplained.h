#pragma once

#include "components/data/mxCodeList.h"
#include "components/editors/mxEditProtocol.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/toolbar/mxToolBar.h"
#include "platform/ui/PopupMenu.h"

#include <QAction>
#include <QWidget>
#include <gtest/gtest.h>

namespace vtest {

// The toolbar's status entry of a control, nullptr without one.
inline QAction* StatusEntryOf(const moxToolBar& toolBar, const QWidget* control)
{
    for (QAction* entry : toolBar.StatusMenu()->actions())
        if (entry->data().value<QObject*>() == control)
            return entry;
    return nullptr;
}

// Every editor of the form in a warning or error state says why: it has a message, and its entry
// in the toolbar's status list reads "name: message" with the field's name. Gives the number of
// such editors.
inline int ExpectEveryStateExplained(const QWidget& form, const moxToolBar& toolBar)
{
    int stated = 0;
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        moxMessageStates state = moxMessageStates::msNone;
        QString message;
        if (const auto* editor = dynamic_cast<const moxDataEditor*>(widget)) {
            state = editor->MsgState();
            message = editor->GetMessageText();
        } else if (const auto* lookup = qobject_cast<const moxLookUpCombo*>(widget)) {
            state = lookup->MsgState();
            message = lookup->GetMessageText();
        } else {
            continue;
        }
        if (state != moxMessageStates::msWarn && state != moxMessageStates::msError)
            continue;
        ++stated;
        const QAction* entry = StatusEntryOf(toolBar, widget);
        SCOPED_TRACE(testing::Message() << "editor " << widget->metaObject()->className() << " "
                                        << (entry ? entry->text() : widget->objectName()).toStdString());
        EXPECT_FALSE(message.isEmpty());
        EXPECT_NE(message, moxCodeList::NotUsedText());
        EXPECT_NE(entry, nullptr);
        if (!entry)
            continue;
        const QString suffix = QStringLiteral(": ") + message;
        EXPECT_TRUE(entry->text().endsWith(suffix));
        EXPECT_GT(entry->text().size(), suffix.size()) << "the entry names its field";
        if (const auto* editor = dynamic_cast<const moxDataEditor*>(widget)) {
            EXPECT_EQ(entry->text(), editor->ShownName() + suffix);
        }
    }
    return stated;
}

} // namespace vtest
