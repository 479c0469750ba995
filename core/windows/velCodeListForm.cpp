/*
 * Lets the user pick a user-definable code list in the box on the left and edit it in the grid on
 * the right. The constructor builds the widgets and sets the show and close steps; FormShow fills
 * the box as long as it is empty. Each item carries its list's object name, by which
 * SelectedCodeList looks the list up in TCodeLists::Current at each call, so the box holds no list
 * pointers. The event filter puts the selected list in the grid when a key or mouse button is
 * released in the box.
 */
#include "core/windows/velCodeListForm.h"

#include "components/editors/mxLabels.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxCodeListGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "components/toolbar/mxToolBarLinks.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velUserRights.h"
#include "platform/ui/AttachedLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// Holds the list's object name; the item's visible text is only the prompt and is not used to find
// the list.
constexpr int ComponentNameRole = Qt::UserRole;
constexpr int GridHeight = 330;

} // namespace

TCodeListForm::TCodeListForm(QWidget* parent) : vui::Form(parent)
{
    setWindowTitle(QStringLiteral("Site Defined Types"));
    SetHelpContext(this, HelpContextNumber);

    ToolBar = new moxToolBar(this);

    lblSiteDefinedTypes = new QLabel(QStringLiteral("Site Defined Types"), this);
    lblSiteDefinedTypes->setAutoFillBackground(true);
    ApplyMessageStateStyle(*lblSiteDefinedTypes, moxMessageStates::msNone);
    lbxCodeLists = new QListWidget(this);
    lbxCodeLists->setSelectionMode(QAbstractItemView::SingleSelection);
    // Focus and key events reach the list box itself, but mouse events go to its viewport, so the
    // filter is needed on both.
    lbxCodeLists->installEventFilter(this);
    lbxCodeLists->viewport()->installEventFilter(this);

    grdCodeList = new moxCodeListGrid(this);
    // Rebuild comes before the size is fixed, because the width frozen on the next line is the one
    // the grid has by then.
    grdCodeList->Rebuild();
    grdCodeList->setFixedSize(grdCodeList->width(), GridHeight);
    grdCodeList->Status().SetEsLabelVisible(true);

    imgDefaultValue = new QLabel(this);
    imgDefaultValue->setPixmap(CodeListGridPicture(QStringLiteral("CLDEFAULTENABLED")));
    lblDefaultValue = new QLabel(QStringLiteral("Indicates Default Value"), this);

    auto* typesColumn = new QVBoxLayout;
    typesColumn->setSpacing(0);
    typesColumn->addWidget(lblSiteDefinedTypes);
    typesColumn->addWidget(lbxCodeLists, 1);

    auto* note = new QHBoxLayout;
    note->setSpacing(4);
    note->addWidget(imgDefaultValue);
    note->addWidget(lblDefaultValue);
    note->addStretch(1);

    // The grid's attached label lies in the space above the grid, beside the list box's label.
    auto* gridColumn = new QVBoxLayout;
    gridColumn->setSpacing(4);
    gridColumn->addSpacing(grdCodeList->Status().EsLabel()->sizeHint().height() - gridColumn->spacing());
    gridColumn->addWidget(grdCodeList);
    gridColumn->addLayout(note);
    gridColumn->addStretch(1);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->setSpacing(12);
    body->addLayout(typesColumn, 1);
    body->addLayout(gridColumn);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar);
    layout->addLayout(body, 1);
    resize(520, 420);

    OnShow = [this] { FormShow(); };
    OnClose = [this](vui::CloseAction&) { FormClose(); };
    ToolBar->Loaded();
    grdCodeList->Loaded();
}

// Call this before the first show: FormShow centres the window once, with the panel known at that
// moment.
void TCodeListForm::SetControlPanel(moxControlPanel* panel)
{
    m_controlPanel = panel;
    ToolBar->SetControlPanel(panel);
}

moxCodeList* TCodeListForm::SelectedCodeList() const
{
    const QListWidgetItem* item = lbxCodeLists->currentItem();
    const TCodeLists* codeLists = TCodeLists::Current();
    if (!item || !codeLists)
        return nullptr;
    return codeLists->FindCodeList(item->data(ComponentNameRole).toString());
}

void TCodeListForm::FormShow()
{
    grdCodeList->SetAccess(UserHasRight(SecurityArea(), 2) ? vui::CellAccess::otxNormal : vui::CellAccess::otxReadOnly);
    // A box left empty, as when no code lists are loaded yet, is tried again at the next show; a
    // filled one keeps its items and its selection.
    if (lbxCodeLists->count() == 0) {
        FillCodeLists();
        if (lbxCodeLists->count() > 0) {
            // Selecting a row from code sends no key or mouse release through the filter, so the
            // grid has to be given its list explicitly.
            lbxCodeLists->setCurrentRow(0);
            ShowSelectedCodeList();
        }
    }
    // Only the first show places the window; after being hidden it comes back where the user left
    // it.
    if (!m_placed) {
        m_placed = true;
        // Centred at the size the filled list box gives it.
        layout()->activate();
        CenterFormInWorkArea(this, m_controlPanel);
    }
}

// A hidden window keeps no edit open: what was typed is saved before the window goes.
void TCodeListForm::FormClose()
{
    EndGridEdit();
}

void TCodeListForm::FillCodeLists()
{
    const TCodeLists* codeLists = TCodeLists::Current();
    if (!codeLists)
        return;
    std::vector<const moxCodeList*> shown;
    for (const moxCodeList* list : codeLists->Lists()) {
        if (list->UserDefineable())
            shown.push_back(list);
    }
    // Letter case is ignored and equal prompts keep the order of Lists(): "room", "Area", "area"
    // become "Area", "area", "room".
    std::stable_sort(shown.begin(), shown.end(), [](const moxCodeList* a, const moxCodeList* b) {
        return a->UserDefineablePrompt().compare(b->UserDefineablePrompt(), Qt::CaseInsensitive) < 0;
    });
    for (const moxCodeList* list : shown) {
        // The list box given as parent appends the item and owns it.
        auto* item = new QListWidgetItem(list->UserDefineablePrompt(), lbxCodeLists);
        item->setData(ComponentNameRole, list->objectName());
    }
    // Wide enough for the longest prompt beside the scroll bar.
    lbxCodeLists->setMinimumWidth(lbxCodeLists->sizeHintForColumn(0) + 2 * lbxCodeLists->frameWidth() +
                                  lbxCodeLists->verticalScrollBar()->sizeHint().width() + 4);
}

// Runs at every release, even when the selection is unchanged, and then sets the same list again
// and returns to its first entry. Without a selected list the grid stays as it is.
void TCodeListForm::ShowSelectedCodeList()
{
    moxCodeList* list = SelectedCodeList();
    if (!list)
        return;
    vui::TablePaintPause pause(*grdCodeList);
    grdCodeList->SetCodeList(list);
    grdCodeList->SetEsLabelCaption(list->UserDefineablePrompt());
    // The description column: moving into the row headers would choose a default.
    grdCodeList->SetActiveCell(grdCodeList->FirstEntryRow(), 1);
}

// The first call tries to keep what was typed; only when it reports failure is the edit ended with
// false, so that closing does not depend on an entry the grid refuses.
void TCodeListForm::EndGridEdit()
{
    if (grdCodeList->InEditingState() && !grdCodeList->StopEditingState(true))
        grdCodeList->StopEditingState(false);
}

void TCodeListForm::SetListBoxLabelFocused(bool focused)
{
    ApplyMessageStateStyle(*lblSiteDefinedTypes, focused ? moxMessageStates::msNormal : moxMessageStates::msNone);
}

// The filter only watches: each event goes on to the base class. It acts on releases because a
// filter runs before the widget handles the event, so at a press currentItem would still be the
// old item.
bool TCodeListForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbxCodeLists) {
        switch (event->type()) {
        // The grid's in-place editor ends its edit as the focus leaves it, so an edit under way is
        // saved to the list shown before another list can be chosen.
        case QEvent::FocusIn: SetListBoxLabelFocused(true); break;
        case QEvent::FocusOut: SetListBoxLabelFocused(false); break;
        case QEvent::KeyRelease: ShowSelectedCodeList(); break;
        default: break;
        }
    } else if (watched == lbxCodeLists->viewport() && event->type() == QEvent::MouseButtonRelease) {
        ShowSelectedCodeList();
    }
    return vui::Form::eventFilter(watched, event);
}

#include "moc_velCodeListForm.cpp"
