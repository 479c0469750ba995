#pragma once

#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velUserRights.h"
#include "platform/ui/Form.h"
#include "tests/clients/ClientsFixture.h"

#include <QByteArray>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace vtest {

// The form with a launch record for the id and the launch data, kept in launches, shown.
template <class FormType, class... Args>
std::unique_ptr<FormType> LaunchForm(std::vector<std::unique_ptr<TFormLaunchInfo>>& launches, int id,
                                     void* data = nullptr, Args... args)
{
    auto form = std::make_unique<FormType>(args...);
    auto& info = launches.emplace_back(std::make_unique<TFormLaunchInfo>());
    info->Id = id;
    info->Data = data;
    info->Form = form.get();
    form->SetTagPointer(info.get());
    form->show();
    return form;
}

// The client windows on a site of ClientsTest: launched as a launcher would launch them, with the
// log-in restored afterwards.
class ClientFormsTest : public ClientsTest {
protected:
    void SetUp() override
    {
        ClientsTest::SetUp();
        m_savedUser = LoggedInUser();
    }

    void TearDown() override
    {
        SetLoggedInUser(m_savedUser);
        ClientsTest::TearDown();
    }

    void LogInWith(std::initializer_list<std::pair<const char*, int>> levels) { LogInWithRights(Module(), levels); }

    template <class FormType>
    std::unique_ptr<FormType> Launch(int id)
    {
        return LaunchForm<FormType>(m_launches, id);
    }

    int TransactionNumberOf(moxTable& table)
    {
        return table.FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    }

    TLoggedInUser m_savedUser;
    std::vector<std::unique_ptr<TFormLaunchInfo>> m_launches;
};

} // namespace vtest
