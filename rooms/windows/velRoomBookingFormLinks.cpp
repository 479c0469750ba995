/*
 * Makes the toolbar's Zoom In and Insert follow the linked editor or grid that has the focus. An
 * event filter passes focus changes to LinkFocus, which keeps the target in m_link and enables the
 * two buttons to match; the toolbar handlers then switch on m_link to decide what to open.
 * Clients, orders and quotes open through OpenLinked and report back later through a callback,
 * while a new group is made in a modal editor whose result is used on the spot. A positive result
 * is a "Transaction Number" to look up once the tables are refreshed.
 */
#include "rooms/windows/velRoomBookingForm.h"

#include "components/data/mxTable.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/grid/mxBaseGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velMainControlPanel.h"
#include "core/engine/velMainControlPanelCommands.h"
#include "core/windows/velRegisteredForms.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Field.h"
#include "platform/ui/PopupMenu.h"
#include "rooms/engine/RoomBookEngine.h"
#include "rooms/windows/RoomFormParts.h"

namespace {

using T = moxToolBarButtonTypes;
using vrooms::HasRows;

// The window a new group of the booking is made in.
constexpr char GroupEditorClass[] = "TGroupEditForm";

} // namespace

// Needs the toolbar, both combos and both grids to exist already, since each is dereferenced here.
void TRoomBookingForm::BindLinks()
{
    for (QWidget* widget : std::initializer_list<QWidget*>{CompanyName, GroupName, OrderList, QuoteList})
        widget->installEventFilter(this);
    ToolBar->OnZoomIn = [this](moxToolBar&) { ToolBarZoomIn(); };
    ToolBar->OnInsert = [this](moxToolBar&) { ToolBarInsert(); };
    // A new group opens the group editor, which follows its registration.
    FollowRegistry(*this, [this] {
        // Repeats the button choice for the editor that has the focus, so a changed registration
        // shows without the focus having to move.
        if (m_link != LinkTarget::None)
            LinkFocus(m_link, true);
    });
}

bool TRoomBookingForm::eventFilter(QObject* watched, QEvent* event)
{
    const std::pair<QWidget*, LinkTarget> links[] = {{CompanyName, LinkTarget::Company},
                                                     {GroupName, LinkTarget::Group},
                                                     {OrderList, LinkTarget::Orders},
                                                     {QuoteList, LinkTarget::Quotes}};
    // An empty optional means the event changes nothing here; the event goes on to the base filter
    // in either case.
    for (const auto& [widget, target] : links)
        if (watched == widget)
            if (const std::optional<bool> entered = vrooms::GridFocusChange(*widget, *event))
                LinkFocus(target, *entered);
    return vui::Form::eventFilter(watched, event);
}

// Starts from the enabled buttons without Zoom In and Insert and adds back what the target allows,
// so the other buttons keep their state and losing the focus simply leaves both off.
void TRoomBookingForm::LinkFocus(LinkTarget target, bool entered)
{
    m_link = entered ? target : LinkTarget::None;
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbInsert;
    if (entered) {
        bool chosen = false;
        switch (target) {
        case LinkTarget::Company: chosen = Booking->FieldByName(vrooms::CustomerNumber).AsInteger() > 0; break;
        case LinkTarget::Group: chosen = Booking->FieldByName(QStringLiteral("Group Number")).AsInteger() > 0; break;
        case LinkTarget::Orders: chosen = HasRows(*Orders); break;
        case LinkTarget::Quotes: chosen = HasRows(*Quotes); break;
        case LinkTarget::None: break;
        }
        if (chosen)
            enabled = enabled + T::tbbZoomIn;
        // Insert does not depend on a chosen record: an editable booking without a client can
        // still get a new one.
        if (!m_readOnly)
            enabled = enabled + T::tbbInsert;
        enabled = OfferRegistered(*ToolBar, enabled,
                                  target == LinkTarget::Group ? QString::fromLatin1(GroupEditorClass) : QString(),
                                  {T::tbbInsert});
    }
    ToolBar->SetEnabledButtons(enabled);
}

// The id is passed on as it is: a positive one opens that record, a negative one asks for a new
// record. The window menu stays null without a main control panel, and the callback hands on only
// the result, not the closed form.
void TRoomBookingForm::OpenLinked(const QString& formClass, int menu, const QString& caption, int id,
                                  const std::function<void(int result)>& closed)
{
    TMainControlPanelForm* panel = MainControlPanel();
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = id;
    options.Callback = [closed](vui::Form&, int result) { closed(result); };
    options.WindowMenu = panel ? panel->Menu(static_cast<TPanelMenu>(menu)) : nullptr;
    options.Caption = caption;
    ShowRegisteredFormInWindowMenu(formClass, options);
}

// A new order, quote or group belongs to a saved booking.
bool TRoomBookingForm::SavedForLink()
{
    return !Booking->Editing() || PostBooking();
}

void TRoomBookingForm::ToolBarZoomIn()
{
    switch (m_link) {
    case LinkTarget::Company:
        // Locate also moves Client to the booking's row, because the client form is launched by
        // "Transaction Number" while the booking stores the customer number. Without a matching
        // row nothing opens.
        if (Client->Locate(vrooms::CustomerNumber, Booking->FieldByName(vrooms::CustomerNumber).AsInteger()))
            OpenLinked(QStringLiteral("TClientForm"), int(TPanelMenu::Clients), QStringLiteral("New Customer"),
                       Client->FieldByName(vrooms::TransactionNumber).AsInteger(),
                       [this](int result) { ClientFormClosed(result); });
        break;
    case LinkTarget::Orders:
    case LinkTarget::Quotes: {
        const bool orders = m_link == LinkTarget::Orders;
        moxTable& headers = orders ? *Orders : *Quotes;
        // The callback's reference to this local stays good after the method returns, because it
        // is bound to the grid itself and not to a variable that goes out of scope.
        moxBaseGrid& grid = orders ? *OrderList : *QuoteList;
        const int recNo = grid.ActiveRecNo();
        if (!HasRows(headers) || recNo < 1 || recNo > headers.RecordCount())
            return;
        // Puts the table on the grid's active row before its number is read. Record numbers run
        // from 1 to RecordCount, so the check above turns away 0 and a row past the end.
        headers.SetRecNo(recNo);
        OpenLinked(orders ? QStringLiteral("TContractForm") : QStringLiteral("TQuoteForm"),
                   int(orders ? TPanelMenu::Contracts : TPanelMenu::Quotes),
                   orders ? QStringLiteral("New Contract") : QStringLiteral("New Quote"),
                   headers.FieldByName(vrooms::TransactionNumber).AsInteger(),
                   [this, &grid](int result) { HeaderFormClosed(grid, result); });
        break;
    }
    case LinkTarget::Group:
    case LinkTarget::None: break;
    }
}

void TRoomBookingForm::ToolBarInsert()
{
    if (m_readOnly)
        return;
    switch (m_link) {
    case LinkTarget::Company:
        // A client can be made for an unsaved booking: ClientFormClosed writes the choice into the
        // booking afterwards.
        OpenLinked(QStringLiteral("TClientForm"), int(TPanelMenu::Clients), QStringLiteral("New Customer"), -1,
                   [this](int result) { ClientFormClosed(result); });
        break;
    case LinkTarget::Orders:
    case LinkTarget::Quotes: {
        if (!SavedForLink())
            return;
        const bool orders = m_link == LinkTarget::Orders;
        moxBaseGrid& grid = orders ? *OrderList : *QuoteList;
        // The caller's number goes negated, so a booking with number 57 launches the form with
        // -57. It is read only after SavedForLink, when the booking has been saved.
        OpenLinked(orders ? QStringLiteral("TContractForm") : QStringLiteral("TQuoteForm"),
                   int(orders ? TPanelMenu::Contracts : TPanelMenu::Quotes),
                   orders ? QStringLiteral("New Contract") : QStringLiteral("New Quote"),
                   -Booking->FieldByName(vrooms::TransactionNumber).AsInteger(),
                   [this, &grid](int result) { HeaderFormClosed(grid, result); });
        break;
    }
    case LinkTarget::Group: {
        if (!SavedForLink())
            return;
        TFormLaunchOptions options;
        options.Caller = this;
        options.Id = -1;
        const int group = ShowRegisteredModalForm(QString::fromLatin1(GroupEditorClass), options);
        // The refresh must come before Locate, which could otherwise miss the group just made.
        Groups->Refresh();
        // The editor returns a "Transaction Number" but the booking stores the "Group Number", so
        // the row is looked up by one and read for the other. ApplyGroupDefaults reads the group
        // from the booking and so must come last.
        if (group > 0 && Groups->Locate(vrooms::TransactionNumber, group)) {
            vrooms::EnsureEdit(*Booking);
            Booking->FieldByName(QStringLiteral("Group Number"))
                .SetAsInteger(Groups->FieldByName(QStringLiteral("Group Number")).AsInteger());
            Booking->RefreshControls();
            ApplyGroupDefaults();
        }
        break;
    }
    case LinkTarget::None: break;
    }
}

void TRoomBookingForm::ClientFormClosed(int result)
{
    Client->Refresh();
    if (result > 0 && Client->Locate(vrooms::TransactionNumber, result)) {
        vrooms::EnsureEdit(*Booking);
        Booking->FieldByName(vrooms::CustomerNumber)
            .SetAsInteger(Client->FieldByName(vrooms::CustomerNumber).AsInteger());
        Booking->RefreshControls();
    }
    // Runs even when no client was chosen, since the status of the current one may have been
    // edited. An unchanged customer number does not bring the client's defaults again.
    CompanyNameClick();
}

void TRoomBookingForm::HeaderFormClosed(moxBaseGrid& grid, int result)
{
    RefreshAttached();
    // The grid that launched the form tells whether its result belongs to the orders or the
    // quotes.
    moxTable& headers = &grid == OrderList ? *Orders : *Quotes;
    if (result > 0 && headers.Locate(vrooms::TransactionNumber, result))
        grid.PostResync(grid.RowOfRecNo(headers.RecNo()));
    // Chooses the buttons again because the rows may have changed: the first order of a booking
    // makes Zoom In available.
    if (grid.hasFocus())
        LinkFocus(&grid == OrderList ? LinkTarget::Orders : LinkTarget::Quotes, true);
}
