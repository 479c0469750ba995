#pragma once

#include "core/windows/ListWindow.h"

class QAction;
class QMenu;
class moxBaseGrid;
class moxFormSettings;
class moxNumericCell;
class moxTable;

// "Invoice Register": every invoice issued, read only, in the chosen order; Print re-prints the
// invoice of the active row, its menu also the entire register. The tax columns follow the site's
// tax names and which taxes it uses.
class TInvoiceRegisterForm final : public TListWindow {
    Q_OBJECT
public:
    explicit TInvoiceRegisterForm(QWidget* parent = nullptr);
    ~TInvoiceRegisterForm() override;

    void RePrintInvoice();
    void EntireRegister();

    moxTable* invRegister = nullptr;
    moxBaseGrid* InvoiceList = nullptr;
    moxNumericCell* mgcTax1 = nullptr;
    moxNumericCell* mgcTax2 = nullptr;
    moxNumericCell* mgcGratuity = nullptr;
    QMenu* PrintMenu = nullptr;
    QAction* MenuItem972 = nullptr; // "Re-Print Invoice"
    QAction* MenuItem971 = nullptr; // "Entire Register"
    moxFormSettings* FormSettings = nullptr;

private:
    void Shown() override;
    void Print() override { RePrintInvoice(); }
    moxToolBarButtonSet GridButtons() const override;
    moxToolBarButtonSet OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const override;
};
