#pragma once

#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velUserRights.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/rooms/RoomSiteTestFixture.h"

#include <QComboBox>
#include <QPointer>
#include <QTest>

namespace vtest {

// The room book's site with the windows of the rooms subsystem opened as the launchers open them;
// every box is scripted and site security is off unless a test logs a user in with rights.
template <class FormType>
class RoomFormTest : public RoomSiteTest {
protected:
    void TearDown() override
    {
        delete m_form.data();
        RoomSiteTest::TearDown();
    }

    FormType& Open(int id, vui::Form* caller = nullptr)
    {
        m_info = TFormLaunchInfo{};
        m_info.Id = id;
        m_info.Caller = caller;
        m_form = new FormType;
        m_form->SetTagPointer(&m_info);
        m_form->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_form.data()));
        return *m_form;
    }

    // The user picks the row showing the text, as a click in the drop-down does.
    static void Choose(QComboBox& combo, const QString& text)
    {
        const int row = combo.findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        combo.setCurrentIndex(row);
        emit combo.activated(row);
    }

    vui::ScriptedMessageBoxes m_boxes;
    TFormLaunchInfo m_info;
    QPointer<FormType> m_form;
};

} // namespace vtest
