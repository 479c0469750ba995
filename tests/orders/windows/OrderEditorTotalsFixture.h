#pragma once

#include "components/data/mxTaxCalculator.h"
#include "components/editors/mxNumericEdit.h"
#include "tests/orders/windows/OrderEditorFixture.h"

#include <QApplication>

namespace vtest {

// The editor fixture with tax definitions: from 2020 tax 1 at 8 %, from 2024-05-01 (the fixed
// today) tax 1 at 10 % and tax 2 at 5 % in class 0, both 0 % in class 1, a site gratuity of 15 %
// taxed in class 1. Lines are in sales category 3 unless told otherwise.
class OrderEditorTotalsTest : public OrderEditorTest {
protected:
    void SetUp() override
    {
        OrderEditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const auto& [effective, tax1, tax2] : {std::tuple{vbase::EncodeDate(2020, 1, 1), "8", "0"},
                                                    std::tuple{vbase::EncodeDate(2024, 5, 1), "10", "5"}})
            InsertRow("TaxDefinitions.DB", {{"Effective Date", effective},
                                            {"Tax 1 Enabled", true},
                                            {"Tax 2 Enabled", true},
                                            {"Tax 1 Rate 0", Money(tax1)},
                                            {"Tax 1 Rate 1", Money("0")},
                                            {"Tax 2 Rate 0", Money(tax2)},
                                            {"Site Gratuity Rate", Money("15")},
                                            {"Gratuity Tax 1 Rate", 1},
                                            {"Gratuity Tax 2 Rate", 1}});
        Module().TaxDefs.SetIndexName(QStringLiteral("by Reverse Effective Date"));
        Module().TaxDefs.Refresh();
        SetEntries(Module().CodeLists().clSalesCategory, 6);
    }

    static vbase::Currency Money(const char* text) { return vtest::Money(text); }
    using OrderEditorTest::Money;

    // A line of the header: the fields given over a price of 0 in category 3, tax class 0,
    // quantity 1.
    void AddLine(int header, Fields fields)
    {
        m_sequence += moxOrderedTable::LineSpacing;
        InsertRow("DetailLines.DB", {{"Owner Transaction Number", header},
                                     {"Sequence Number", m_sequence},
                                     {"Sales Category", 3},
                                     {"Tax 1 Category", 0},
                                     {"Tax 2 Category", 0},
                                     {"Quantity", Money(1)},
                                     {"Calculate Service Charge", false},
                                     {"Add To Price Per Person", false}});
        vdb::Table lines(Db(), QStringLiteral("DetailLines.DB"));
        lines.Open();
        lines.Last();
        lines.Edit();
        for (const auto& [name, value] : fields)
            lines.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
        lines.Post();
    }

    // A header of the case's kind dated in the current tax period, with the fields given.
    int AddDatedHeader(Fields fields)
    {
        const int id = AddHeader({{Kind().numberField, 12},
                                  {"Function Date", vbase::EncodeDate(2024, 6, 1)},
                                  {"Expected Guest Total", 100}});
        moxTable* header = FormTable(Kind().Monitor(Module()));
        EXPECT_TRUE(header->Locate(QStringLiteral("Transaction Number"), id));
        header->Edit();
        for (const auto& [name, value] : fields)
            header->FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
        header->Post();
        return id;
    }

    vorders::OrderEditor& OpenOnDetails(int id)
    {
        vorders::OrderEditor& editor = Open(id);
        editor.Pages->setCurrentIndex(1);
        QApplication::processEvents();
        return editor;
    }

    static vbase::Currency Shown(const moxNumericEdit* box) { return box->GetAsCurrency(); }
    static vbase::Currency Stored(const vorders::OrderEditor& editor, const char* field)
    {
        return editor.Header->FieldByName(QString::fromLatin1(field)).AsCurrency();
    }

    // The user types the count into a guest editor and leaves it.
    static void TypeGuests(vorders::OrderEditor& editor, moxNumericEdit& box, int guests, bool summary)
    {
        editor.GuestTotalEnter();
        box.SetAsInteger(guests);
        box.setModified(true);
        box.WriteToField();
        if (summary)
            editor.SummaryGuestTotalExit();
        else
            editor.DetailGuestTotalExit();
    }

    int m_sequence = 0;
};

} // namespace vtest
