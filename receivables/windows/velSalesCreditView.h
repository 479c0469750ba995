#pragma once

#include "platform/ui/Form.h"

class QLabel;
class moxBaseGrid;
class moxOrderedTable;
class moxTable;
class moxToolBar;

// One credit that left the open state, read only: "Sales Credit" of the issued list
// (`TIssuedSalesCreditEditForm`) or of the register (`TSalesCreditRegisterEditForm`, with its
// state). Its lines are the register copies under its "Transaction Number". Print prints the
// credit alone: the issued one by its issue number, the registered one by its transaction number.
// Zoom In shows the line at the grid's active row.
class TSalesCreditViewForm final : public vui::Form {
    Q_OBJECT
public:
    enum class Source { History, Register };
    explicit TSalesCreditViewForm(Source source, QWidget* parent = nullptr);
    ~TSalesCreditViewForm() override;

    void Print();
    void ZoomIn();

    moxToolBar* ToolBar = nullptr;
    moxTable* SalesCredit = nullptr;
    moxOrderedTable* Details = nullptr;
    moxBaseGrid* DetailList = nullptr;
    QLabel* StateLabel = nullptr; // the register's
    QLabel* lGratuity = nullptr;
    QLabel* lTax1 = nullptr;
    QLabel* lTax2 = nullptr;

private:
    void FormShow();

    Source m_source;
    bool m_shown = false;
};
