/*
 * Gives each report test its own site, opened as the central data module, with helpers that post
 * notes, data views and layouts and that read a printed archive back. MakeReportSite fills a new
 * database, and SetUpSite opens the test's database through an alias file. The helpers go through
 * m_module, so they work only after SetUpSite has succeeded. The process-wide settings are saved
 * before anything changes and put back in TearDownSite.
 */
#pragma once

#include "components/data/mxTable.h"
#include "components/data/mxTypSupUser.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/DateTime.h"
#include "platform/db/Aliases.h"
#include "platform/report/Archive.h"
#include "reporting/engine/velReportDefaults.h"
#include "reporting/engine/velReportSupport.h"
#include "tests/rooms/USRegionalScope.h"
#include "tests/support/TestStorage.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace vtest {

// A new site with the shipped layouts.
inline void MakeReportSite(const vdb::DatabaseLocation& location)
{
    // The alias is only set in this object, which is handed straight to the module; SetUpSite
    // writes and saves an alias file of its own.
    vdb::AliasFile aliases(location.directory + QStringLiteral("/aliases.ini"));
    aliases.SetAlias(QStringLiteral("Velmora"), location);
    // Being local, the module closes when the function returns, so the database is no longer held
    // open by it when the caller goes on.
    TMainDatabase module(aliases, QStringList{});
    WriteMissingDataViews(module.ReportDataViews);
    WriteMissingCodedFields(module.CodeListFields);
    WriteMissingReportLayouts(module.ReportLayouts);
}

// A new site of the storage with the central data module open, user "ANNA" and a fixed clock.
// Tests with a table of cases call SetUpSite with their storage.
class ReportSiteBase : public ::testing::Test {
protected:
    void SetUpSite(Storage storage)
    {
        ASSERT_TRUE(m_dir.isValid());
        // Taken before the set-up touches the settings, because TearDownSite writes the whole
        // object back.
        m_savedSettings = VelmoraGlobals::Instance();
        UseRegionalMoneyInReports(); // as the program's start-up
        const QString aliasFile = m_dir.filePath(QStringLiteral("aliases.ini"));
        // A copy of the site made once per run.
        const std::optional<vdb::DatabaseLocation> location =
            NewSiteDatabase(storage, m_dir.path(), QStringLiteral("reports"), MakeReportSite);
        // The skip only leaves this function. A derived set-up that goes on afterwards must check
        // IsSkipped itself, as m_module is still null then.
        if (!location)
            GTEST_SKIP() << PgTestServer::UnavailableReason().toStdString();
        vdb::AliasFile aliases(aliasFile);
        aliases.SetAlias(QStringLiteral("Velmora"), *location);
        // Has to reach the disk before the next line, which reads the aliases back from the file.
        aliases.Save();
        m_aliases = std::make_unique<vdb::AliasFile>(aliasFile);
        m_module = std::make_unique<TMainDatabase>(*m_aliases, QStringList{});
        SetCurrentUserName(QStringLiteral("ANNA"));
    }

    void TearDownSite()
    {
        // The module is closed while the test's settings are still in force, and only then are the
        // old ones restored. After a skipped set-up there is no module and the reset does nothing.
        m_module.reset();
        VelmoraGlobals::Instance() = m_savedSettings;
    }

    // A test has to archive its report to this path before Printed can load it.
    QString ArchiveFile() const { return m_dir.filePath(QStringLiteral("out.raf")); }
    vrep::Document Printed() const { return vrep::LoadArchive(ArchiveFile()); }

    // Every text line of the document, page by page.
    static QStringList Texts(const vrep::Document& document)
    {
        QStringList texts;
        for (const vrep::Page& page : document.pages) {
            for (const vrep::DrawCommand& command : page.commands) {
                if (command.kind == vrep::DrawCommand::Kind::Text)
                    texts << command.text;
            }
        }
        return texts;
    }

    void AddNote(const QString& subject, const QString& text, vbase::TDateTime tickle, int owner = 0)
    {
        moxTable& notes = m_module->tblNotes;
        notes.Append();
        notes.FieldByName(QStringLiteral("Subject")).SetAsString(subject);
        notes.FieldByName(QStringLiteral("Note")).SetAsString(text);
        notes.FieldByName(QStringLiteral("Owner Transaction Number")).SetAsInteger(owner);
        // Zero stands for no date: the field is then left unset and no zero date is written.
        if (tickle != 0)
            notes.FieldByName(QStringLiteral("Tickle Date")).SetAsDateTime(tickle);
        notes.Post();
    }

    // A data-view row: the class reads the table under the pipeline name.
    void AddDataView(const QString& reportClass, const QString& pipeline, const QString& tableName, bool main)
    {
        moxTable& views = m_module->ReportDataViews;
        views.Append();
        views.FieldByName(QStringLiteral("Report Class")).SetAsString(reportClass);
        views.FieldByName(QStringLiteral("Table Type")).SetAsInteger(1);
        views.FieldByName(QStringLiteral("Pipeline Name")).SetAsString(pipeline);
        views.FieldByName(QStringLiteral("Table Name")).SetAsString(tableName);
        views.FieldByName(QStringLiteral("Main Data Set")).SetAsBoolean(main);
        views.Post();
    }

    // A layout row of the class, posted through the central table.
    void AddLayout(const QString& reportClass, const QString& name, const vbase::Variant& hidden = {},
                   const QByteArray& layout = {})
    {
        moxTable& layouts = m_module->ReportLayouts;
        layouts.Append();
        layouts.FieldByName(QStringLiteral("Report Class")).SetAsString(reportClass);
        layouts.FieldByName(QStringLiteral("Report Name")).SetAsString(name);
        // Class and name are joined by a colon, so class "A" with name "B" is stored as "A:B". The
        // layout editor tests find their rows by this text.
        layouts.FieldByName(QStringLiteral("Unique Name")).SetAsString(reportClass + ':' + name);
        // A null value leaves the field unset, which lets a test tell a layout without the setting
        // from one set to false.
        if (!hidden.IsNull())
            layouts.FieldByName(QStringLiteral("Hidden")).SetAsVariant(hidden);
        // An empty layout likewise leaves its field unset.
        if (!layout.isEmpty())
            layouts.FieldByName(QStringLiteral("Report Layout")).SetAsBytes(layout);
        layouts.Post();
    }

    // Money and dates as the texts the tests expect, whatever the machine's locale.
    USRegionalScope m_regional;
    // Declared before the aliases and the module, so the folder is removed only after both are
    // gone. The module in turn is destroyed before the alias file object it was built from.
    QTemporaryDir m_dir;
    VelmoraGlobals m_savedSettings;
    std::unique_ptr<vdb::AliasFile> m_aliases;
    std::unique_ptr<TMainDatabase> m_module;
    // Created with the fixture, so the fixed time of 6 May 2024, 9:30 is in place before SetUpSite
    // runs.
    vbase::FixedClock m_clock{vbase::EncodeDateTime(QDate(2024, 5, 6), QTime(9, 30))};
};

// For tests that take only the storage as parameter. Tests with a parameter type of their own
// derive from ReportSiteBase and must call both site functions themselves.
class ReportSiteTest : public ReportSiteBase, public ::testing::WithParamInterface<Storage> {
protected:
    void SetUp() override { SetUpSite(GetParam()); }
    void TearDown() override { TearDownSite(); }
};

} // namespace vtest
