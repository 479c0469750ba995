/*
 * Adds to the common line editor the parts that template lines share, which a derived window
 * builds by calling the protected methods while it sets up its form. PairQuantities wires two
 * editors so that typing in one can zero the other through the line's field, and PrintOn is kept
 * so that its rights are applied again at each show.
 */
#include "catalog/windows/TemplateLineEditor.h"

#include "catalog/windows/CatalogWindowSupport.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCheckList.h"
#include "components/editors/mxEditProtocol.h"
#include "components/editors/mxNumericEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "components/data/FieldNames.h"
#include "catalog/engine/CatalogTexts.h"

#include <QFormLayout>

namespace vcatalog {

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

using vcatalog::TemplatesRight;

} // namespace

TemplateLineEditor::TemplateLineEditor(int lineType, const char* objectName, const char* caption, QWidget* parent)
    : DetailLineEditor({.RightsArea = TemplatesRight,
                        .Records = QStringLiteral("templates"),
                        .Record = QStringLiteral("template"),
                        .HeaderTable = &TMainDatabase::Templates,
                        .LineTable = &TMainDatabase::TemplateLines},
                       lineType, objectName, caption, parent)
{
}

TemplateLineEditor::~TemplateLineEditor() = default;

moxCheckListFields* TemplateLineEditor::MakePrintOnList(QWidget* parent)
{
    // The leading :: selects the free function; without it the name would find this method again.
    PrintOn = ::MakePrintOnList(parent, Lines);
    return PrintOn;
}

void TemplateLineEditor::PairQuantities(moxNumericEdit* quantity, moxNumericEdit* multiplier)
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    for (moxNumericEdit* editor : {quantity, multiplier}) {
        editor->SetMsgTable(&lists.clErrorsAndWarnings);
        editor->SetMsgWarn(NegativeMessage);
        // Below zero, such as -1, gives a warning; zero and above are normal.
        editor->OnValidate = [editor](QObject*) {
            editor->SetMsgState(editor->GetAsCurrency() < vbase::Currency() ? S::msWarn : S::msNormal);
        };
        connect(editor, &QLineEdit::textChanged, this, [editor] { editor->Validate(); });
    }
    // textEdited comes only from the user's typing, so zeroing the other editor from code does not
    // bounce back here. The textChanged connection above also covers values set by code.
    connect(quantity, &QLineEdit::textEdited, this,
            [this, quantity, multiplier] { QuantityTyped(*quantity, *multiplier); });
    connect(multiplier, &QLineEdit::textEdited, this,
            [this, quantity, multiplier] { QuantityTyped(*multiplier, *quantity); });
}

void TemplateLineEditor::QuantityTyped(moxNumericEdit& typed, moxNumericEdit& other)
{
    // A zero on either side already satisfies the rule. Typing 5 while the other holds 2 sets the
    // other to 0; typing 0 leaves the 2 alone.
    if (!Shown() || typed.GetAsCurrency().IsZero() || other.GetAsCurrency().IsZero() || typed.isReadOnly())
        return;
    EditLine();
    // The field is written first and the editor reloaded from it, so the record and the screen
    // agree.
    Lines->FieldByName(other.DataField()).SetAsCurrency(vbase::Currency());
    other.LoadFromField();
}

void TemplateLineEditor::AddTaxRows(QFormLayout& layout, QWidget* tax1, QWidget* tax2)
{
    const VelmoraGlobals& site = VelmoraGlobals::Instance();
    layout.addRow(site.ShortTax1Name + QStringLiteral(" Rate"), tax1);
    layout.addRow(site.ShortTax2Name + QStringLiteral(" Rate"), tax2);
    // Both rows are always added; the site's switches only decide whether they can be seen.
    layout.setRowVisible(tax1, site.UseTax1);
    layout.setRowVisible(tax2, site.UseTax2);
}

void TemplateLineEditor::EveryShow()
{
    // Null in a window that never called MakePrintOnList.
    if (PrintOn)
        ApplyPrintOnRights(*PrintOn, MayChange());
}

} // namespace vcatalog

#include "moc_TemplateLineEditor.cpp"
