#pragma once

#include "core/velWindowRegistry.h"
#include "reporting/mgGeneralPParameters.h"

#include <QObject>

#include <vector>

class moxTable;

// How a form prints one report class: it adds the tables the class's report needs beyond its data
// views, positions the report, and runs the report window modally with its parameters.
class velReportSupportInterfaceObject : public QObject, public TReportInterface {
    Q_OBJECT

public:
    QString ReportClass;
    bool ShowOptions = false;
    int UseCount = 0;
    mogPPGetBookmarksEvent OnGetBookmarks;
    int EMailToTNo = 0;
    QString EMailPrefix;
    QString EMailSubject;

    // Opens the report window modally for the owner form and returns when it closes.
    void RunReport(vui::Form& caller) override;

    virtual void GetBookmarks(TmogGeneralReportForm& sender, moxTable*& mainTable, std::vector<int>& recordNumbers);
    virtual void GetTables(TmogGeneralReportForm& sender, moxTable*& mainTable, std::vector<moxTable*>& tables);
    // Frees the tables this object made when the last GetTables is matched.
    virtual void ReleaseTables(TmogGeneralReportForm& sender, moxTable*& mainTable, std::vector<moxTable*>& tables);
    virtual void SetRanges(TmogGeneralReportForm& sender);

    // The table of the list named exactly "tblTables".
    static moxTable* FindTablesTable(const std::vector<moxTable*>& tables);
    // A first character that is no letter, and any later one that is no letter, digit or "_",
    // becomes "_".
    static QString SanitizeComponentName(const QString& text);

protected:
    velReportSupportInterfaceObject(QObject* owner, QString reportClass, bool showOptions);
};

// The "Stick-On Notes" report over the central data module's notes table, which is shared and
// never freed; its range and filter are dropped when the last report lets it go.
class velRSIOStickOnNotes final : public velReportSupportInterfaceObject {
    Q_OBJECT

public:
    velRSIOStickOnNotes(QObject* owner, bool showOptions);

    void GetTables(TmogGeneralReportForm& sender, moxTable*& mainTable, std::vector<moxTable*>& tables) override;
    void ReleaseTables(TmogGeneralReportForm& sender, moxTable*& mainTable, std::vector<moxTable*>& tables) override;

private:
    QString m_indexName;
};
