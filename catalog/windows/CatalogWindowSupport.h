#pragma once

#include "components/data/mxOrderBlobs.h"
#include "platform/base/Currency.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QWidget;
class moxCheckListFields;
class moxTable;
class moxToolBar;

namespace vui {
class Form;
}
class moxCodeList;

namespace vdb {
class Table;
}

// What the catalog windows share: the central rules for their own tables and the price shown for a
// row on a price list.

// The form's table on the central table's file runs the central table's rules: the monitor chain
// and the before-edit and before-insert captures of the change cascades.
void UseCentralRules(moxTable& table, moxTable& central);

// The row's "Prices" (all zero when empty).
PriceListArray PricesOf(const vdb::Table& row);
// The row's price on the list, with its "Unit Cost" (0 when empty) as the base.
vbase::Currency ListPriceOf(const vdb::Table& row, int priceList);

// The price lists in use: codes 0 .. UsedEntries - 1 of clPriceList, "<not used>" ones left out.
QList<int> PriceListsInUse(moxCodeList& priceLists);

// Opens the editor registered under className as a modeless window listed in the control panel's
// configuration menu, with the launch id; closed reports the editor's result. Until the class is
// registered the user is told it is not available yet.
void OpenRegisteredEditor(vui::Form& caller, const char* className, int id, const QString& caption, moxTable* monitor,
                          int imageIndex, std::function<void(int result)> closed);

// The "Print On" list over the row's "Print On Flag 0".."9", captioned from clPrintOnFlags.
moxCheckListFields* MakePrintOnList(QWidget* parent, moxTable* table);
// Shown with "Print On Flags" level 1, changed with level 2 where the record may be changed at all.
void ApplyPrintOnRights(moxCheckListFields& list, bool recordMayChange);

// The data-aware editor bound to the table's field.
template <class Editor>
Editor* BindEditor(Editor* editor, moxTable* table, const QString& field)
{
    editor->SetDataTable(table);
    editor->SetDataField(field);
    return editor;
}

// Spell Check (F6 and the toolbar's button) is enabled while one of the fields has the focus and
// disabled when the focus moves to another control of the form.
void OfferSpellCheck(vui::Form& form, moxToolBar& toolBar, std::vector<QWidget*> fields);
