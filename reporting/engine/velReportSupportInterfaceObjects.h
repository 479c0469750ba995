#pragma once

#include "reporting/engine/mgGeneralPParameters.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

class moxCodeList;
class moxSubTable;
class moxTable;

// Opens the report window modally for the caller with the parameters and returns when it closes.
// The report window installs it (InstallReportWindowRunner, reporting/windows/velRepGeneralReportForm.h).
using velReportWindowRunner = std::function<void(QObject& caller, mogGeneralPParameters& parameters)>;
void SetReportWindowRunner(velReportWindowRunner runner);

// How a form prints one report class: it adds the tables the class's report needs beyond its data
// views, positions the report, and runs the report window modally with its parameters. The window
// registry makes the classes below as report interfaces (TReportInterfaceOf, reporting/windows), so
// none of them is final.
class velReportSupportInterfaceObject : public QObject {
    Q_OBJECT

public:
    QString ReportClass;
    bool ShowOptions = false;
    int UseCount = 0;
    mogPPGetBookmarksEvent OnGetBookmarks;
    int EMailToTNo = 0;
    QString EMailPrefix;
    QString EMailSubject;

    // Opens the report window modally for the owner form and returns when it closes; without the
    // report window's runner raises std::logic_error.
    void RunReport(QObject& caller);

    virtual void GetBookmarks(TGeneralReportHost& sender, moxTable*& mainTable, std::vector<int>& recordNumbers);
    virtual void GetTables(TGeneralReportHost& sender, moxTable*& mainTable, std::vector<moxTable*>& tables);
    // Frees the tables this object made when the last GetTables is matched.
    virtual void ReleaseTables(TGeneralReportHost& sender, moxTable*& mainTable, std::vector<moxTable*>& tables);
    virtual void SetRanges(TGeneralReportHost& sender);

    // The table of the list named exactly "tblTables".
    static moxTable* FindTablesTable(const std::vector<moxTable*>& tables);
    // A first character that is no letter, and any later one that is no letter, digit or "_",
    // becomes "_".
    static QString SanitizeComponentName(const QString& text);

protected:
    velReportSupportInterfaceObject(QObject* owner, QString reportClass, bool showOptions);

    // A detail table of this object by name: made on first use, found afterwards; it follows the
    // owner (when there is one) on the link fields, its filter text set and off.
    moxSubTable* DetailTable(const QString& name, const QString& fileName, moxTable* owner,
                             const QString& linkFields = QStringLiteral("Transaction Number"),
                             const QString& indexName = {}, const QString& filterText = {});
    // One table per used entry of the code list, named prefix + the sanitised entry text, filtered on
    // its code in the category field. Entries whose names sanitise alike share one table, whose
    // filter then takes in all their codes.
    void CategoryTables(std::vector<moxTable*>& tables, const QString& prefix, moxCodeList& codes,
                        const QString& categoryField, const QString& fileName, moxTable* owner);
    // After the tables are added: the count rises and the caller's form shows fresh data.
    void TablesAdded();
    // The object's tables of the list.
    std::vector<moxTable*> OwnTables(const std::vector<moxTable*>& tables) const;
    // The main table shows one number (or a run of numbers) of the index; the window's limits text
    // becomes the text, which may read the main table's first record.
    static void RangeMainTable(TGeneralReportHost& sender, const QString& indexName, int first, int last,
                               const std::function<QString(moxTable& main)>& text);
    // A detail line prints on this document only when its flag field is set and True.
    static void FilterOnPrintFlag(moxTable& table, int flag);
    // The table of the list by name, letter case ignored.
    static moxTable* ListTable(const std::vector<moxTable*>& tables, const QString& name);
};

// Documents of header and detail lines (orders, quotes, event bars, credits): the plain detail
// tables and the category tables follow the header on "Transaction Number"; one record is printed
// when a number is given, and every detail line passes the print-on flag of its kind.
class velRSIOLineDocument : public velReportSupportInterfaceObject {
    Q_OBJECT

public:
    int TransactionNumber = 0;

    void GetTables(TGeneralReportHost& sender, moxTable*& mainTable, std::vector<moxTable*>& tables) override;
    void SetRanges(TGeneralReportHost& sender) override;

protected:
    struct Shape {
        QString detailFile;
        QStringList detailTables; // plain detail tables; one named "tblWorkOrderDetails" takes the work-order flag
        bool workOrderCategories = false;
        QString rangeText; // followed by the header's number field
        QString numberField;
        int lineFlag = 0;
        int workOrderFlag = 1;
        bool documentRows = false; // the documents' line and room views kept in order (FollowDocumentRows)
    };
    velRSIOLineDocument(QObject* owner, QString reportClass, bool showOptions, Shape shape);

    // The number shown, from the main table.
    virtual void RangeToNumber(TGeneralReportHost& sender);
    // The print-on filters of the object's tables.
    void FilterLines(TGeneralReportHost& sender) const;

    Shape m_shape;
};

class velRSIOOrders : public velRSIOLineDocument {
    Q_OBJECT
public:
    velRSIOOrders(QObject* owner, bool showOptions);

protected:
    velRSIOOrders(QObject* owner, QString reportClass, bool showOptions, QString detailFile, QString rangeText);
};

class velRSIOOrderRegister : public velRSIOOrders {
    Q_OBJECT
public:
    velRSIOOrderRegister(QObject* owner, bool showOptions);

protected:
    velRSIOOrderRegister(QObject* owner, QString reportClass, bool showOptions);
};

class velRSIOVoidedOrders : public velRSIOOrderRegister {
    Q_OBJECT
public:
    velRSIOVoidedOrders(QObject* owner, bool showOptions);
    void SetRanges(TGeneralReportHost& sender) override;
};

class velRSIOInvoicedOrders : public velRSIOOrderRegister {
    Q_OBJECT
public:
    velRSIOInvoicedOrders(QObject* owner, bool showOptions);
};

class velRSIOQuotes : public velRSIOLineDocument {
    Q_OBJECT
public:
    velRSIOQuotes(QObject* owner, bool showOptions);

protected:
    velRSIOQuotes(QObject* owner, QString reportClass, bool showOptions, QString detailFile);
};

class velRSIOQuoteRegister : public velRSIOQuotes {
    Q_OBJECT
public:
    velRSIOQuoteRegister(QObject* owner, bool showOptions);

protected:
    velRSIOQuoteRegister(QObject* owner, QString reportClass, bool showOptions);
};

class velRSIOVoidedQuotes : public velRSIOQuoteRegister {
    Q_OBJECT
public:
    velRSIOVoidedQuotes(QObject* owner, bool showOptions);
    void SetRanges(TGeneralReportHost& sender) override;
};

class velRSIOEventBars : public velRSIOLineDocument {
    Q_OBJECT
public:
    velRSIOEventBars(QObject* owner, bool showOptions);

protected:
    velRSIOEventBars(QObject* owner, QString reportClass, bool showOptions, QString detailFile);
};

class velRSIOEventBarsHistory : public velRSIOEventBars {
    Q_OBJECT
public:
    velRSIOEventBarsHistory(QObject* owner, bool showOptions);
};

// Mode 1 of the register prints only posted bars.
class velRSIOEventBarsRegister : public velRSIOEventBars {
    Q_OBJECT
public:
    bool PostedOnly = false;

    velRSIOEventBarsRegister(QObject* owner, bool showOptions);
    void SetRegisterMode(int mode) { PostedOnly = mode == 1; }
    void SetRanges(TGeneralReportHost& sender) override;
};

class velRSIOSalesCredits : public velRSIOLineDocument {
    Q_OBJECT
public:
    // A first number alone prints that credit; with a last number the run of them.
    int FirstNumber = 0;
    int LastNumber = 0;

    velRSIOSalesCredits(QObject* owner, bool showOptions);

protected:
    velRSIOSalesCredits(QObject* owner, QString reportClass, bool showOptions, QString detailFile);
    void RangeToNumber(TGeneralReportHost& sender) override;

    QString m_indexName = QStringLiteral("by Transaction Number");
    QString m_oneCreditText = QStringLiteral("Sales Credit #");
};

class velRSIOSalesCreditsHistory : public velRSIOSalesCredits {
    Q_OBJECT
public:
    velRSIOSalesCreditsHistory(QObject* owner, bool showOptions);
};

class velRSIOSalesCreditRegister : public velRSIOSalesCredits {
    Q_OBJECT
public:
    velRSIOSalesCreditRegister(QObject* owner, bool showOptions);
};

// The invoice register: the order lines follow the list's "tblOrder".
class velRSIOInvoices : public velReportSupportInterfaceObject {
    Q_OBJECT
public:
    int FirstInvoiceNumber = 0;
    int LastInvoiceNumber = 0;

    velRSIOInvoices(QObject* owner, bool showOptions);
    void GetTables(TGeneralReportHost& sender, moxTable*& mainTable, std::vector<moxTable*>& tables) override;
    void SetRanges(TGeneralReportHost& sender) override;
};

class velRSIOSalesReports : public velReportSupportInterfaceObject {
    Q_OBJECT
public:
    velRSIOSalesReports(QObject* owner, bool showOptions);
};

// The A/R journal with its details and each detail's target entry; a batch wins over one entry.
class velRSIOARJournal : public velReportSupportInterfaceObject {
    Q_OBJECT
public:
    int BatchNumber = 0;
    int JournalTransactionNumber = 0;

    velRSIOARJournal(QObject* owner, bool showOptions);
    void GetTables(TGeneralReportHost& sender, moxTable*& mainTable, std::vector<moxTable*>& tables) override;
    void SetRanges(TGeneralReportHost& sender) override;
};

// A group's contracts and quotes, each with its lines and categories.
class velRSIOGroups : public velReportSupportInterfaceObject {
    Q_OBJECT
public:
    int TransactionNumber = 0;

    velRSIOGroups(QObject* owner, bool showOptions);
    void GetTables(TGeneralReportHost& sender, moxTable*& mainTable, std::vector<moxTable*>& tables) override;
    void SetRanges(TGeneralReportHost& sender) override;

protected:
    velRSIOGroups(QObject* owner, QString reportClass, bool showOptions);
};

class velRSIOGroupsRegister : public velRSIOGroups {
    Q_OBJECT
public:
    velRSIOGroupsRegister(QObject* owner, bool showOptions);
};

class velRSIOGroupsHistory : public velRSIOGroups {
    Q_OBJECT
public:
    velRSIOGroupsHistory(QObject* owner, bool showOptions);
};

// A guest list's tables and seats, its active, waiting, cancelled and no-show hosts and guests.
class velRSIOGuestLists : public velReportSupportInterfaceObject {
    Q_OBJECT
public:
    int TransactionNumber = 0;

    velRSIOGuestLists(QObject* owner, bool showOptions);
    void GetTables(TGeneralReportHost& sender, moxTable*& mainTable, std::vector<moxTable*>& tables) override;
    void SetRanges(TGeneralReportHost& sender) override;
};

// The "Stick-On Notes" report over the central data module's notes table, which is shared and
// never freed; its range and filter are dropped when the last report lets it go.
class velRSIOStickOnNotes : public velReportSupportInterfaceObject {
    Q_OBJECT

public:
    velRSIOStickOnNotes(QObject* owner, bool showOptions);

    void GetTables(TGeneralReportHost& sender, moxTable*& mainTable, std::vector<moxTable*>& tables) override;
    void ReleaseTables(TGeneralReportHost& sender, moxTable*& mainTable, std::vector<moxTable*>& tables) override;

private:
    QString m_indexName;
};
