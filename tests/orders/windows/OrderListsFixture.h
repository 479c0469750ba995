#pragma once

#include "core/windows/velGeneralSupport.h"
#include "core/windows/velWindowRegistry.h"
#include "orders/engine/velCopyInfoParameters.h"
#include "orders/windows/velOrderWindows.h"
#include "platform/ui/Form.h"
#include "rooms/engine/velRoomBookSupport.h"
#include "tests/orders/velOrdersFixture.h"
#include "tests/rooms/RoomBookTestFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/WindowShot.h"

#include <QDir>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace vtest {

// Stands in for the copy dialog: keeps what it was launched with and hands back what the test
// chose, after running the test's step (which may write the new header).
class StandInCopyDialog final : public vui::Form {
    Q_OBJECT
public:
    struct Launch {
        velCopyInfoParameters parameters;
        int id = 0;
    };
    static inline std::optional<Launch> last;
    static inline std::function<int()> answer;

    StandInCopyDialog()
    {
        OnShow = [this] {
            if (TFormLaunchInfo* info = FormLaunchInfo(*this)) {
                last = Launch{*static_cast<velCopyInfoParameters*>(info->Data), info->Id};
                info->Result = answer ? answer() : -1;
            }
            QMetaObject::invokeMethod(
                this, [this] { SetModalResult(vui::ModalResult::Ok); }, Qt::QueuedConnection);
        };
    }
};

class ScriptedReasons final : public vrooms::VoidReasonProvider {
public:
    std::optional<vrooms::VoidReason> answer = vrooms::VoidReason{3, QStringLiteral("client cancelled")};
    int asked = 0;
    std::optional<vrooms::VoidReason> AskVoidReason() override
    {
        ++asked;
        return answer;
    }
};

// A site with rooms on and off the room book and the order windows registered, on the storage of
// the case; the copy dialog is the stand-in.
class OrderListsTest : public RoomBookTest {
protected:
    void SetUp() override
    {
        RoomBookTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        m_user = LoggedInUser();
        RegisterOrderWindows();
        RegisterWindowClass(QStringLiteral("TCopyInfoForm"), [] { return std::make_unique<StandInCopyDialog>(); });
        StandInCopyDialog::last.reset();
        StandInCopyDialog::answer = nullptr;
        StoreRoom(QStringLiteral("Hall"));
        StoreRoom(QStringLiteral("Patio"), {}, {{QStringLiteral("Include In Room Book"), false}});
    }

    void TearDown() override
    {
        StandInCopyDialog::answer = nullptr;
        SetLoggedInUser(m_user);
        RoomBookTest::TearDown();
    }

    void LogInWith(std::initializer_list<std::pair<const char*, int>> levels) { LogInWithRights(Module(), levels); }

    // A header posted through a form table, so the central rules give it its number and register row.
    int Header(moxTable& central, const RowValues& values)
    {
        moxTable* headers = FormTable(central);
        headers->Insert();
        AssignFields(*headers, values);
        headers->Post();
        return headers->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    }

    int Quote(const RowValues& values) { return Header(Module().Quotes, values); }
    int Order(const RowValues& values) { return Header(Module().Orders, values); }

    int RegisterState(const char* file, int tno)
    {
        vdb::Table rows(Db(), QString::fromLatin1(file));
        rows.Open();
        return rows.Locate(QStringLiteral("Transaction Number"), tno)
                   ? rows.FieldByName(QStringLiteral("State")).AsInteger()
                   : -1;
    }

    // The window the registry makes for the class, shown.
    template <class Window>
    static std::unique_ptr<Window> OpenRegistered(const char* className)
    {
        std::unique_ptr<vui::Form> made = WindowRegistry().CreateForm(QString::fromLatin1(className));
        std::unique_ptr<Window> window(dynamic_cast<Window*>(made.get()));
        EXPECT_NE(window, nullptr) << className;
        if (!window)
            return window;
        (void)made.release();
        EXPECT_TRUE(vtest::ShowExposed(*window));
        vtest::ProcessEventsFor(2);
        return window;
    }

    // Fitted to the work area, and small enough for a 1280x720 screen with its frame.
    static void ExpectFits(QWidget& window)
    {
        EXPECT_TRUE(WorkArea().contains(window.frameGeometry())) << window.objectName().toStdString();
        EXPECT_LE(window.minimumSizeHint().width(), 1280 - 16);
        EXPECT_LE(window.minimumSizeHint().height(), 690 - 40);
    }

    TLoggedInUser m_user;
};

inline vbase::Variant Day(int year, int month, int day)
{
    return vbase::Variant::FromDateTime(vbase::EncodeDate(year, month, day));
}

} // namespace vtest
