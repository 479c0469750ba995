#pragma once

#include "components/data/mxCodeList.h"
#include "components/editors/mxEditProtocol.h"
#include "components/toolbar/mxToolBar.h"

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

// Every editor of the form in a warning or error state says why: it has a name and a message, and
// its entry in the toolbar's status list reads "name: message". Gives the number of such editors.
inline int ExpectEveryStateExplained(const QWidget& form, const moxToolBar& toolBar)
{
    int stated = 0;
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        const auto* editor = dynamic_cast<const moxDataEditor*>(widget);
        if (!editor || (editor->MsgState() != moxMessageStates::msWarn &&
                        editor->MsgState() != moxMessageStates::msError))
            continue;
        ++stated;
        const QString name = editor->ShownName();
        const QString message = editor->GetMessageText();
        SCOPED_TRACE(testing::Message() << "editor " << name.toStdString() << " on field "
                                        << editor->DataField().toStdString());
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(message.isEmpty());
        EXPECT_NE(message, moxCodeList::NotUsedText());
        const QAction* entry = StatusEntryOf(toolBar, widget);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->text(), name + QStringLiteral(": ") + message);
    }
    return stated;
}

} // namespace vtest
