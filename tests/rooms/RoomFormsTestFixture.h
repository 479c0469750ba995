#pragma once

#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velUserRights.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/rooms/RoomBookTestFixture.h"

#include <QComboBox>
#include <QPointer>
#include <QTest>

namespace vtest {

inline void SetCodes(moxCodeList& list, const QStringList& descriptions)
{
    for (int code = 0; code < descriptions.size(); ++code)
        list.SetEntry(code, {.code = code, .description = descriptions[code]});
}

// The room book's site with the windows of the rooms subsystem opened as the launchers open them;
// every box is scripted and site security is off unless a test logs a user in with rights.
template <class FormType>
class RoomFormTest : public RoomBookTest {
protected:
    void SetUp() override
    {
        RoomBookTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        VelmoraGlobals::Instance().UseSecurity = false;
        VelmoraGlobals::Instance().CloseOnSave = false;
        // Above the numbers of the rows the tests store themselves.
        SetCounter(QStringLiteral("Transaction Number"), 50000);
        SetCodes(Module().CodeLists().clSeatingStyles,
                 {QStringLiteral("Theatre"), QStringLiteral("Classroom"), QStringLiteral("Banquet")});
    }

    void TearDown() override
    {
        delete m_form.data();
        SetLoggedInUser({});
        RoomBookTest::TearDown();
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

    // Security on, the user holding only these levels.
    void LogInWith(std::initializer_list<std::pair<const char*, int>> levels)
    {
        moxCodeList& flags = Module().CodeLists().clSecurityFlags;
        TLoggedInUser user;
        user.TransactionNumber = 1;
        user.Username = QStringLiteral("clerk");
        user.Rights = QByteArray(255, 0);
        for (const auto& [area, level] : levels)
            user.Rights[flags.IndexOfDescription(QString::fromLatin1(area))] = static_cast<char>(level);
        SetLoggedInUser(user);
        VelmoraGlobals::Instance().UseSecurity = true;
    }

    // Shown without a warning or an error.
    static bool Fine(moxMessageStates state)
    {
        return state == moxMessageStates::msNone || state == moxMessageStates::msNormal;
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
