#pragma once

#include "platform/db/Table.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class TReportDataViews;
class moxTable;

// The report window as its parameters' events and the interface objects reach it: the data views
// of its report class and the "Report Limits" text. The report window (TmogGeneralReportForm)
// implements it.
class TGeneralReportHost {
public:
    virtual ~TGeneralReportHost() = default;
    virtual moxTable* MainTable() const = 0;
    virtual const std::vector<moxTable*>& DataTables() const = 0;
    virtual const TReportDataViews& DataViews() const = 0;
    // The text the window shows and the report components print through the module link.
    virtual void SetLimitsText(const QString& text) = 0;
};

// (the report window, the main table, which the handler may replace, the tables of the data views).
using mogPPGetTablesEvent =
    std::function<void(TGeneralReportHost& sender, moxTable*& mainTable, std::vector<moxTable*>& tables)>;
// (the report window, the main table, the record numbers to print, which the handler fills).
using mogPPGetBookmarksEvent =
    std::function<void(TGeneralReportHost& sender, moxTable*& mainTable, std::vector<int>& recordNumbers)>;

// What a caller tells the report window: the report class, what the selection panel shows, the
// e-mail defaults, and the events through which it adds tables, narrows the records or names the
// ones to print.
class mogGeneralPParameters final : public QObject {
    Q_OBJECT

public:
    explicit mogGeneralPParameters(QObject* owner = nullptr) : QObject(owner) {}

    QString ReportClass;

    bool ShowRangePalette() const { return m_showRangePalette; }
    // Off also hides the report order and the limits.
    void SetShowRangePalette(bool show);
    bool ShowIndexSelector() const { return m_showIndexSelector; }
    // Off also switches the limits off.
    void SetShowIndexSelector(bool show);
    bool ShowRangeSelectors() const { return m_showRangeSelectors; }
    // On also shows the report order.
    void SetShowRangeSelectors(bool show);

    int EMailToTNo = 0;
    QString EMailSubject;
    QString EMailPrefix;

    std::function<void()> OnOptionsClick;
    std::function<void(TGeneralReportHost& sender)> OnSetRanges;
    mogPPGetTablesEvent OnGetTables;
    mogPPGetTablesEvent OnReleaseTables;
    mogPPGetBookmarksEvent OnGetBookmarks;
    vdb::Table::FilterRecordEvent OnFilterRecord;

private:
    bool m_showRangePalette = false;
    bool m_showIndexSelector = false;
    bool m_showRangeSelectors = false;
};
