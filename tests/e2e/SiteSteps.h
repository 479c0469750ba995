#pragma once

#include "tests/e2e/Road.h"

namespace e2e {

// The steps the roads share to fill a new site, by the keyboard alone.
class SiteSteps : public Road {
protected:
    static const QString kClient;    // the client's company name
    static const QString kGroupList; // the current group list's title
    static const QString kOrderList; // the current order list's title
    // A tax definition in effect from the day (as the region types it), which orders need.
    void AddTaxes(const QString& effective);
    // The room "Ballroom" (Grand Ballroom) made in the room list, which closes.
    void AddRoom();
    // Types a new order's function name, day, room "Ballroom", 20 guests and times (the client in at
    // and out at, the room from and to) in the order editor.
    void TypeOrder(const QString& order, const QString& name, const QString& day, const char* const (&times)[4]);
    // The client's order "Ames dinner" on the day for 20 guests in the room, made from the current
    // order list with forty of the catalog item at 12.50, saved, and both windows closed.
    void AddDinner(const QString& day, const char* const (&times)[4], const QString& item, const QString& decimal);
    // The taxes from the day, the client and the room made, then the client's order "Ames dinner" on
    // the day for 20 guests at the times, saved without lines; its editor is left open and active,
    // the order list behind it.
    void AddDinnerOrder(const QString& day, const char* const (&times)[4]);
    // The client's order "Ames dinner" typed from the current order list and saved without lines:
    // gives its editor's title, the editor left open and active.
    QString SaveDinnerOrder(const QString& day, const char* const (&times)[4]);
    // The client "Ames & Co" (number 1001, contact Dana Ames) made in the client list, which closes.
    void AddClient();
    // A group of that client made from the current group list and saved, its editor left open:
    // gives the editor's title.
    QString AddGroup(const QString& name, const QString& inOn, const QString& outOn);
    // The group's editor or view once it is the active window: gives its title.
    QString WaitForGroupWindow(const QString& what);
    // The catalog item "Canapes" (Canapes, chef's choice) at a unit cost of 4.50, made in the
    // catalog list, which closes; decimal is the region's decimal separator.
    void AddCanapes(const QString& decimal);
    // Forty of the catalog item at 12.50 on the lines of the order in the editor, by the line
    // editor, which closes; the editor is left open.
    void OrderForty(const QString& editor, const QString& item, const QString& decimal);
    // The first line of the window's check list checked by Tab and Space.
    void CheckFirstLine(const QString& window);
    // The report window once it has the keyboard.
    void WaitForReport();
    // The first line of the invoicing window (opened from the panel's Accounting) checked and issued,
    // the question answered; the invoice's report window closed unprinted by the key, the line gone
    // from the list and the window closed.
    void IssueInvoices(const QString& window, const QString& question, const QString& closeReport);
    // The invoice register opened and closed once it lists the invoice.
    void SeeInRegister();
    // The one invoice of the register printed with its subtotal (as the region writes it) and total
    // as the register has them, and no discount rows for discounts not given.
    void ExpectInvoiceTotals(const QString& printed, const QString& subtotal);
};

} // namespace e2e
