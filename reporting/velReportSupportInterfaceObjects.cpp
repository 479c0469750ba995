/*
 * Runs the report window for one report class and supplies it with tables through callbacks.
 * RunReport copies the object's settings and its four virtual hooks into a parameter block,
 * through which the window calls back into the object. UseCount pairs the GetTables calls with
 * their releases, so that cleaning up waits for the last one. The stick-on notes variant lends out
 * a table of the main database instead of making one, and puts its index back at the end.
 */
#include "reporting/velReportSupportInterfaceObjects.h"

#include "core/velGeneralSupport.h"
#include "core/velMainDatabase.h"
#include "reporting/velRepGeneralReportForm.h"

#include <algorithm>

velReportSupportInterfaceObject::velReportSupportInterfaceObject(QObject* owner, QString reportClass, bool showOptions)
    : QObject(owner), ReportClass(std::move(reportClass)), ShowOptions(showOptions)
{
}

void velReportSupportInterfaceObject::RunReport(vui::Form& caller)
{
    // The block lives on this stack frame and its callbacks capture this, so both must last until
    // ShowModalForm returns.
    mogGeneralPParameters parameters;
    parameters.ReportClass = ReportClass;
    parameters.SetShowRangePalette(ShowOptions);
    parameters.SetShowIndexSelector(ShowOptions);
    parameters.SetShowRangeSelectors(ShowOptions);
    parameters.OnGetBookmarks = [this](TmogGeneralReportForm& sender, moxTable*& main, std::vector<int>& numbers) {
        GetBookmarks(sender, main, numbers);
    };
    parameters.OnGetTables = [this](TmogGeneralReportForm& sender, moxTable*& main, std::vector<moxTable*>& tables) {
        GetTables(sender, main, tables);
    };
    parameters.OnReleaseTables = [this](TmogGeneralReportForm& sender, moxTable*& main,
                                        std::vector<moxTable*>& tables) { ReleaseTables(sender, main, tables); };
    parameters.OnSetRanges = [this](TmogGeneralReportForm& sender) { SetRanges(sender); };
    parameters.EMailPrefix = EMailPrefix;
    parameters.EMailToTNo = EMailToTNo;
    parameters.EMailSubject = EMailSubject;
    TFormLaunchOptions options;
    options.Caller = &caller;
    options.Id = 0;
    options.Data = static_cast<TReportParameters*>(&parameters);
    ShowModalForm(FormClassOf<TmogGeneralReportForm>(), options);
}

void velReportSupportInterfaceObject::GetBookmarks(TmogGeneralReportForm& sender, moxTable*& mainTable,
                                                   std::vector<int>& recordNumbers)
{
    if (OnGetBookmarks)
        OnGetBookmarks(sender, mainTable, recordNumbers);
}

void velReportSupportInterfaceObject::GetTables(TmogGeneralReportForm&, moxTable*&, std::vector<moxTable*>&) {}

void velReportSupportInterfaceObject::ReleaseTables(TmogGeneralReportForm&, moxTable*&, std::vector<moxTable*>& tables)
{
    // The base GetTables does not count, so an override that adds tables has to raise UseCount
    // itself. With two users the first release goes from 2 to 1 and stops here; the second reaches
    // 0 and frees.
    if (--UseCount > 0)
        return;
    UseCount = 0;
    // Only the tables this object made are its children.
    for (moxTable*& table : tables) {
        // Freed slots become null and are not erased, so the list keeps its length and its other
        // positions.
        if (table && table->parent() == this) {
            delete table;
            table = nullptr;
        }
    }
}

void velReportSupportInterfaceObject::SetRanges(TmogGeneralReportForm&) {}

moxTable* velReportSupportInterfaceObject::FindTablesTable(const std::vector<moxTable*>& tables)
{
    const auto found = std::find_if(tables.begin(), tables.end(), [](const moxTable* table) {
        return table && table->objectName() == QLatin1String("tblTables");
    });
    return found == tables.end() ? nullptr : *found;
}

QString velReportSupportInterfaceObject::SanitizeComponentName(const QString& text)
{
    QString name = text;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool letter = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
        // Letters are ASCII only and the length stays the same: "2nd Qtr-A" becomes "_nd_Qtr_A".
        const bool allowed = i == 0 ? letter : letter || c.isDigit() || c == QLatin1Char('_');
        if (!allowed)
            name[i] = QLatin1Char('_');
    }
    return name;
}

velRSIOStickOnNotes::velRSIOStickOnNotes(QObject* owner, bool showOptions)
    : velReportSupportInterfaceObject(owner, QStringLiteral("Stick-On Notes"), showOptions)
{
}

void velRSIOStickOnNotes::GetTables(TmogGeneralReportForm&, moxTable*& mainTable, std::vector<moxTable*>& tables)
{
    moxTable& notes = RequireMainDatabase().tblNotes;
    if (notes.objectName().isEmpty())
        notes.setObjectName(QStringLiteral("tblNotes"));
    mainTable = &notes;
    // Only the first user saves the index name and adds the table; a later save could pick up an
    // index the running report has set.
    if (UseCount == 0) {
        m_indexName = notes.IndexName();
        tables.push_back(&notes);
    }
    ++UseCount;
}

void velRSIOStickOnNotes::ReleaseTables(TmogGeneralReportForm&, moxTable*&, std::vector<moxTable*>& tables)
{
    if (UseCount > 0)
        --UseCount;
    if (UseCount > 0)
        return;
    moxTable& notes = RequireMainDatabase().tblNotes;
    // std::replace deduces one type for the old and the new value, hence the cast of the null.
    std::replace(tables.begin(), tables.end(), &notes, static_cast<moxTable*>(nullptr));
    if (notes.Active()) {
        // Filtering goes off before its handler is removed, so the table does not filter without
        // one.
        notes.SetFiltered(false);
        notes.SetOnFilterRecord({});
        notes.SetIndexName(m_indexName);
        notes.CancelRange();
    }
}
