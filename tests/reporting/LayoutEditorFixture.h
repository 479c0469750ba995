/*
 * Opens the layout editor over a fresh report site and lets tests type into it, read or change
 * stored layout rows and log in with limited rights. SetUpSite comes before the other helpers,
 * because they work through m_module. TearDownSite closes the editor, then puts back the
 * process-wide user and security flag that LogInWith changes. LayoutEditorTest ties both to the
 * test framework's hooks, with the storage as test parameter.
 */
#pragma once

#include "components/data/mxTypSupUser.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxEditProtocol.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Field.h"
#include "platform/report/LayoutFormat.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "reporting/engine/mogSupport.h"
#include "reporting/windows/velRepLayoutEditForm.h"
#include "core/engine/velCodeLists.h"
#include "tests/reporting/ReportWindowFixture.h"

#include <QTest>

#include <memory>

namespace vtest {

// The report site with the layout editor opened as its launchers open it: the class's parameters
// as launch data and the id of the layout (below 1 a new one).
class LayoutEditorBase : public ReportWindowBase {
protected:
    void SetUpSite(Storage storage)
    {
        ReportWindowBase::SetUpSite(storage);
        // A skip or fatal failure in the base only returns from the base's function, so it has to
        // be checked before m_module is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterReportFields();
        m_savedUser = LoggedInUser();
        m_savedSecurity = VelmoraGlobals::Instance().UseSecurity;
    }

    void TearDownSite()
    {
        // The runner is set on the class, so one left by a test would carry over into the next.
        TmogLayoutEdit::SetDesignerRunner({});
        m_editor.reset();
        SetLoggedInUser(m_savedUser);
        VelmoraGlobals::Instance().UseSecurity = m_savedSecurity;
        ReportWindowBase::TearDownSite();
    }

    TmogLayoutEdit& OpenEditor(const QString& reportClass, int id)
    {
        // The old editor goes first: it was given a pointer to m_info, which leads to the launch
        // objects replaced below.
        m_editor.reset();
        m_parameters = std::make_unique<mogGeneralPParameters>();
        m_parameters->ReportClass = reportClass;
        m_launch = std::make_unique<TGeneralReportLaunch>(*m_parameters);
        m_info = TFormLaunchInfo{};
        m_info.Id = id;
        m_info.Data = static_cast<TReportParameters*>(m_launch.get());
        m_editor = std::make_unique<TmogLayoutEdit>();
        m_editor->SetTagPointer(&m_info);
        m_editor->show();
        return *m_editor;
    }

    static void Type(QWidget& editor, const QString& text)
    {
        editor.setFocus();
        // Selecting makes the typed text replace a line edit's old content; other widgets take the
        // keys at their cursor.
        if (auto* line = qobject_cast<QLineEdit*>(&editor))
            line->selectAll();
        QTest::keyClicks(&editor, text);
        // Written into the record as leaving the field writes it.
        if (auto* data = dynamic_cast<moxDataEditor*>(&editor))
            data->WriteToField();
    }

    // The layout row as stored.
    vdb::Field& Stored(const QString& uniqueName, const QString& field)
    {
        moxTable& layouts = m_module->ReportLayouts;
        // Refreshed first so that rows posted elsewhere are found. The table stays on the located
        // row, and a missing row fails the test without stopping it.
        layouts.Refresh();
        EXPECT_TRUE(layouts.Locate(QStringLiteral("Unique Name"), uniqueName)) << uniqueName.toStdString();
        return layouts.FieldByName(field);
    }

    int NumberOf(const QString& uniqueName)
    {
        return Stored(uniqueName, QStringLiteral("Transaction Number")).AsInteger();
    }

    void SetStored(const QString& uniqueName, const QString& field, const vbase::Variant& value)
    {
        // Called only to move the table to the row; the returned field is not needed.
        Stored(uniqueName, field);
        moxTable& layouts = m_module->ReportLayouts;
        layouts.Edit();
        layouts.FieldByName(field).SetAsVariant(value);
        layouts.Post();
    }

    // The user holds only the areas given, with site security on.
    void LogInWith(const std::vector<std::pair<const char*, int>>& levels)
    {
        // One byte per security flag code: an area with code 7 and level 2 sets byte 7 to 2, and
        // areas not named stay 0.
        QByteArray rights(RightsSize, 0);
        for (const auto& [area, level] : levels) {
            const int code = m_module->CodeLists().clSecurityFlags.IndexOfDescription(QString::fromLatin1(area));
            ASSERT_GE(code, 0) << area;
            rights[code] = char(level);
        }
        VelmoraGlobals::Instance().UseSecurity = true;
        SetLoggedInUser({.TransactionNumber = 1, .Username = "ANNA", .FullName = "Anna", .Rights = rights});
    }

    std::unique_ptr<mogGeneralPParameters> m_parameters;
    std::unique_ptr<TGeneralReportLaunch> m_launch;
    TFormLaunchInfo m_info;
    // Declared after the launch data, so it is destroyed before what it points to.
    std::unique_ptr<TmogLayoutEdit> m_editor;
    TLoggedInUser m_savedUser;
    bool m_savedSecurity = false;
};

class LayoutEditorTest : public LayoutEditorBase, public ::testing::WithParamInterface<Storage> {
protected:
    void SetUp() override { SetUpSite(GetParam()); }
    void TearDown() override { TearDownSite(); }
};

} // namespace vtest
