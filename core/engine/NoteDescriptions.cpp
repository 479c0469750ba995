/*
 * Builds the short text that tells which record a note is attached to. Bind gives every table
 * listed in NoteRules a description handler, and gives the notes table a calculated field filled
 * by tblNotesCalcFields. For a note row, control runs from there to the table whose file name the
 * note stores, through that table's handler into DescribeNoteOwner, which locates the record by
 * transaction number and lets the rule's text function word it. The handlers work on the module's
 * own shared tables, so a lookup may move a table's current row; the rule decides whether the row
 * is put back. The handlers keep pointers to this object, so it must outlive their use.
 */
#include "core/engine/NoteDescriptions.h"

#include "components/data/mxTypSupUser.h"
#include "components/data/mxTypSupValues.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/base/RegionalSettings.h"
#include "components/data/FieldNames.h"

#include <cstdlib>
#include <optional>

namespace vcore {

namespace {

using vfields::AttachedTo;
using vfields::TransactionNumber;
// Shown for a note without an owner table, with a table name the module does not have, with a
// table that has no handler, and after a handler failed.
const QString UnknownOwner = QStringLiteral("**Unknown**");

// A field the description shows: a record without it is not described at all.
const vdb::Field& Shown(const vdb::Table& row, const char* name)
{
    const vdb::Field& field = row.FieldByName(QString::fromLatin1(name));
    // The throw gives up the whole text rather than showing half of it: an order with a number but
    // no function date gets no description. DescribeNoteOwner lets the exception through, and
    // tblNotesCalcFields turns it into UnknownOwner; any other caller of a handler has to expect
    // it.
    if (field.IsNull())
        throw vdb::DatabaseError(QStringLiteral("Field '%1' has no value.").arg(field.FieldName()));
    return field;
}

QString Text(const vdb::Table& row, const char* name)
{
    return Shown(row, name).AsString();
}

QString Reversed(const vdb::Table& row, const char* name)
{
    return ReverseBackslashParts(Text(row, name));
}

QString Number(const vdb::Table& row, const char* name)
{
    return QString::number(Shown(row, name).AsInteger());
}

QString ShortDate(const vdb::Table& row, const char* name)
{
    // Read anew for each date, so the text follows the regional settings in force at the time of
    // the call.
    const vbase::DateTimeFormats& dates = vbase::Regional().dates;
    return vbase::FormatDateAs(Shown(row, name).AsDateTime(), dates.shortDateFormat, dates);
}

// What a handler answers when it has no record to describe.
struct Answer {
    // Text answers a fixed wording, TextAndNumber puts the transaction number between text and
    // afterNumber, and Unchanged hands back what the caller passed in.
    enum class Kind { Text, TextAndNumber, Unchanged };
    Kind kind;
    // Plain pointers to string literals, which keeps the answers usable as constants. The wording
    // is read as Latin-1, so other characters would come out wrong.
    const char* text;
    const char* afterNumber = "";

    // For example, UnknownTransaction with tNo 42 gives "<<Unknown Transaction Number 42>>", and
    // UnknownSalesCredit gives "Unknown Sales Credit TNo #42".
    QString For(int tNo, const QString& given) const
    {
        switch (kind) {
        case Kind::Text: return QString::fromLatin1(text);
        case Kind::TextAndNumber:
            return QString::fromLatin1(text) + QString::number(tNo) + QString::fromLatin1(afterNumber);
        case Kind::Unchanged: break;
        }
        return given;
    }
};

constexpr Answer Says(const char* text)
{
    return {Answer::Kind::Text, text};
}

constexpr Answer SaysWithNumber(const char* text, const char* afterNumber = "")
{
    return {Answer::Kind::TextAndNumber, text, afterNumber};
}

// From the notes list the given text is UnknownOwner, so a tax definition that is not found shows
// as "**Unknown**".
constexpr Answer LeavesText{Answer::Kind::Unchanged, ""};
constexpr Answer UnknownTransaction = SaysWithNumber("<<Unknown Transaction Number ", ">>");
constexpr Answer UnknownSalesCredit = SaysWithNumber("Unknown Sales Credit TNo #");

// Searches the table without moving it or telling its users: the position is restored (when that
// row still exists) also after a failure.
template <typename Work>
auto KeepingPosition(moxTable& table, Work work) -> decltype(work())
{
    // Taken before the work runs, since the work moves the table. The scope on the next line lasts
    // until the function returns, so the way back falls inside it as well.
    const vdb::Bookmark position = table.GetBookmark();
    const moxUpdateScope suspended(table);
    const auto goBack = [&] {
        if (!position.IsNull() && table.BookmarkValid(position))
            table.GotoBookmark(position);
    };
    try {
        // The result is finished and held by value before going back, because the work reads its
        // text from the row it has located. The work must therefore return a value, not void.
        auto result = work();
        goBack();
        return result;
    } catch (...) {
        // A second failure while going back is dropped, so that the caller receives the error that
        // stopped the work.
        try {
            goBack();
        } catch (...) {
        }
        throw;
    }
}

// The text functions share one signature so that NoteRule can point to any of them; most need just
// the row, which is already on the located record.
QString ClientText(TMainDatabase&, const vdb::Table& row, int)
{
    return "Customer #" + Number(row, "Customer Number") + ", " + Reversed(row, "Company Name");
}

QString ContactText(TMainDatabase& module, const vdb::Table& row, int)
{
    const vdb::Field& customer = Shown(row, "Customer Number");
    // The customer's name lives in another table, whose position is kept separately from that of
    // the contacts. Both outcomes begin with a space because they follow the number directly:
    // "with Customer 12 Not On File".
    const QString client = KeepingPosition(module.Clients, [&] {
        if (!module.Clients.Locate(QStringLiteral("Customer Number"), customer.AsInteger()))
            return QStringLiteral(" Not On File");
        return " " + Reversed(module.Clients, "Company Name");
    });
    return "Contact on " + ShortDate(row, "Date") + " with Customer " + QString::number(customer.AsInteger()) + client;
}

QString CatalogText(TMainDatabase&, const vdb::Table& row, int)
{
    return "Catalog Item " + Text(row, "Catalog Short Name");
}

QString TemplateText(TMainDatabase&, const vdb::Table& row, int)
{
    return "Template " + Text(row, "Template Short Name") + " - " + Text(row, "Title");
}

QString GroupText(TMainDatabase&, const vdb::Table& row, int)
{
    return "Group #" + Number(row, "Group Number") + ", " + Reversed(row, "Customer Company Name");
}

// Orders and quotes are described alike, each by its own number.
QString EventHeaderText(const vdb::Table& row, const char* kind, const char* numberField)
{
    return QString::fromLatin1(kind) + " #" + Number(row, numberField) + " " + ShortDate(row, "Function Date") + ", " +
           Reversed(row, "Customer Company Name");
}

QString OrderText(TMainDatabase&, const vdb::Table& row, int)
{
    return EventHeaderText(row, "Order", "Order Number");
}

QString QuoteText(TMainDatabase&, const vdb::Table& row, int)
{
    return EventHeaderText(row, "Quote", "Quote Number");
}

QString RoomText(TMainDatabase&, const vdb::Table& row, int)
{
    return "Room " + Text(row, "Room Short Name") + " - " + Text(row, "Name");
}

QString TaxDefText(TMainDatabase&, const vdb::Table& row, int)
{
    return "Tax Def Effective " + ShortDate(row, "Effective Date");
}

// A group deposit stores the group number negated.
QString DepositText(TMainDatabase&, const vdb::Table& row, int)
{
    // Order Number 250 gives "Deposit For Order 250", and -17 gives "Deposit For Group 17".
    const int order = Shown(row, "Order Number").AsInteger();
    if (order > 0)
        return "Deposit For Order " + QString::number(order);
    return "Deposit For Group " + QString::number(std::abs(order));
}

QString BookingText(TMainDatabase&, const vdb::Table& row, int)
{
    return "Booking #" + Number(row, "Booking Number") + " " + ShortDate(row, "Function Date") + " " +
           Text(row, "Company Name");
}

QString WaitListText(TMainDatabase&, const vdb::Table& row, int)
{
    return "Wait Listed " + ShortDate(row, "Date") + " Client #" + Number(row, "Customer Number") + " " +
           Reversed(row, "Company Name");
}

QString GuestListText(TMainDatabase&, const vdb::Table& row, int)
{
    return "Guest List for Order #" + Number(row, "Order Number") + " on " + ShortDate(row, "Function Date");
}

QString HostText(TMainDatabase& module, const vdb::Table& row, int)
{
    // A host row has no order number of its own, so its guest list is located first and the number
    // read from there. This leaves GuestLists on that list.
    if (!module.GuestLists.Locate(TransactionNumber, Shown(row, "Owner Transaction Number").AsInteger()))
        return QStringLiteral("Unknown Guest List Host");
    return "Guest List, Order #" + Number(module.GuestLists, "Order Number") + ", Host " + Text(row, "Host Name");
}

QString UnitText(TMainDatabase&, const vdb::Table& row, int)
{
    return "Unit Of Measure " + Text(row, "Unit Name");
}

QString SupplierText(TMainDatabase&, const vdb::Table& row, int)
{
    return "Supplier " + Reversed(row, "Company Name") + " (" + Text(row, "Supplier Short Name") + ")";
}

QString IngredientText(TMainDatabase&, const vdb::Table& row, int)
{
    return "Ingredient " + Text(row, "Name") + " (" + Text(row, "Ingredient Short Name") + ")";
}

QString RecipeText(TMainDatabase&, const vdb::Table& row, int)
{
    return "Recipe " + Text(row, "Title") + " (" + Text(row, "Recipe Short Name") + ")";
}

QString EventBarText(TMainDatabase&, const vdb::Table& row, int)
{
    return "Event Bar #" + Number(row, "Bar Number") + " on " + ShortDate(row, "Function Date");
}

QString RoomBookRegisterText(TMainDatabase&, const vdb::Table& row, int)
{
    return "Room Book Registry Entry, Booking #" + Number(row, "Booking Number");
}

QString PostedBarText(TMainDatabase&, const vdb::Table& row, int)
{
    QString state;
    // Read without Shown, since the state is just a prefix. State 1 with bar 7 gives "Closed Event
    // Bar #7"; a state outside 0 to 2 gives "Event Bar #7".
    switch (row.FieldByName(QStringLiteral("State")).AsInteger()) {
    case 0: state = QStringLiteral("Open "); break;
    case 1: state = QStringLiteral("Closed "); break;
    case 2: state = QStringLiteral("Voided "); break;
    default: break;
    }
    return state + "Event Bar #" + Number(row, "Bar Number");
}

QString SalesCreditText(TMainDatabase&, const vdb::Table& row, int)
{
    return "Sales Credit #" + Number(row, "Credit Number");
}

QString EventBarHistoryText(TMainDatabase&, const vdb::Table& row, int)
{
    return "Posted Event Bar #" + Number(row, "Bar Number") + " on " + ShortDate(row, "Function Date");
}

QString SpecialEventText(TMainDatabase&, const vdb::Table& row, int)
{
    QString text = "Special Event " + Number(row, "Event Number");
    const vdb::Field& name = row.FieldByName(QStringLiteral("Event Name"));
    // The event name is optional: without one the text ends after the number, as in "Special Event
    // 12".
    if (!name.IsNull())
        text += " " + name.AsString();
    return text;
}

QString PackageFormulaText(TMainDatabase&, const vdb::Table& row, int tNo)
{
    const vdb::Field& name = row.FieldByName(QStringLiteral("Name"));
    // The transaction number identifies a formula that was found but has no name; this is the one
    // text function that uses tNo.
    if (name.IsNull())
        return "Unknown Package Formula #" + QString::number(tNo);
    return "Package Allocation Formula " + name.AsString();
}

// Moves leaves the searched table where the lookup put it, Kept returns it to its earlier row, and
// KeptRefreshed does the same but refreshes the table before searching.
enum class Position { Moves, Kept, KeptRefreshed };

// One table's way of describing its records. The tables are member pointers, so the constant list
// can be applied to whichever module is passed in. Owner and searched differ where the record is
// looked up in a register instead of the owner itself.
struct NoteRule {
    moxTable TMainDatabase::*owner;    // the table whose handler this is
    moxTable TMainDatabase::*searched; // where the record is located by "Transaction Number"
    int firstLookedUp;                 // smaller numbers are new records
    Answer newRecord;
    QString (*found)(TMainDatabase& module, const vdb::Table& row, int tNo);
    Answer notFound;
    Position position;
};

using M = TMainDatabase;
using enum Position;

// The handlers refer to these entries for as long as they are installed, so the list must keep
// static storage. Each owner belongs here once: Bind assigns the handlers in order, and a later
// entry would replace an earlier one.
const NoteRule NoteRules[] = {
    {&M::Clients, &M::Clients, 1, UnknownTransaction, ClientText, UnknownTransaction, Kept},
    {&M::ClientContacts, &M::ClientContacts, 1, SaysWithNumber("<<Transaction Number ", ">>"), ContactText,
     SaysWithNumber("<<Transaction Number ", ">>"), KeptRefreshed},
    {&M::Catalog, &M::Catalog, 1, SaysWithNumber("Unknown Catalog Item, #"), CatalogText,
     SaysWithNumber("Unknown Catalog Item, #"), Kept},
    {&M::Templates, &M::Templates, 1, Says("New Template"), TemplateText, Says("New Template"), Kept},
    {&M::Groups, &M::Groups, 1, Says("New Group"), GroupText, Says("Unknown Group"), Moves},
    {&M::Orders, &M::Orders, 1, Says("New Order"), OrderText, UnknownTransaction, Kept},
    {&M::Quotes, &M::Quotes, 1, Says("New Quote"), QuoteText, UnknownTransaction, Kept},
    {&M::Rooms, &M::Rooms, 1, Says("New Room"), RoomText, Says("New Room"), Kept},
    {&M::TaxDefs, &M::TaxDefs, 1, Says("New Tax Definition"), TaxDefText, LeavesText, Kept},
    {&M::Deposits, &M::Deposits, 1, Says("New Deposit"), DepositText, SaysWithNumber("Unknown Deposit, Transactoin # "),
     Kept},
    {&M::Bookings, &M::Bookings, 1, Says("New Booking"), BookingText, Says("New Booking"), Moves},
    {&M::WaitListEntries, &M::WaitListEntries, 1, Says("New Wait List Entry"), WaitListText,
     SaysWithNumber("Unknown Wait List Entry #"), Moves},
    {&M::GuestLists, &M::GuestLists, 1, Says("New Guest List"), GuestListText, Says("New Guest List"), Moves},
    {&M::Hosts, &M::Hosts, 1, Says("New Guest List Host"), HostText, Says("Unknown Guest List Host"), Moves},
    {&M::UnitsOfMeasure, &M::UnitsOfMeasure, 1, Says("New Unit Of Measure"), UnitText, Says("Unknown unit of measure"),
     Moves},
    {&M::Suppliers, &M::Suppliers, 1, Says("New Supplier"), SupplierText, Says("Unknown Supplier"), Moves},
    {&M::Ingredients, &M::Ingredients, 1, Says("New Ingredient"), IngredientText, Says("Unknown Ingredient"), Moves},
    {&M::Recipes, &M::Recipes, 1, Says("New Recipe"), RecipeText, Says("Unknown Recipe"), Moves},
    {&M::EventBars, &M::EventBars, 1, Says("New Event Bar"), EventBarText, Says("<<unknown event bar>>"), Moves},
    {&M::RoomBookRegister, &M::RoomBookRegister, 1, Says("Unknown Room Book Registry Entry"), RoomBookRegisterText,
     Says("Unknown Room Book Registry Entry"), Moves},
    {&M::OrderRegister, &M::OrderRegister, 1, Says("New Order"), OrderText, UnknownTransaction, Kept},
    {&M::QuoteRegister, &M::QuoteRegister, 1, Says("New Quote"), QuoteText, UnknownTransaction, Kept},
    {&M::EventBarsRegister, &M::EventBarsRegister, 1, Says("Unknown Posted Bar"), PostedBarText,
     Says("Posted Event Bar Not On File"), Moves},
    {&M::GroupsHistory, &M::GroupsHistory, 1, Says("Group"), GroupText, Says("Unknown Group"), Moves},
    {&M::GroupRegister, &M::GroupRegister, 1, Says("Group"), GroupText, Says("Unknown Group"), Moves},
    // The register keeps every credit, live or issued.
    {&M::SalesCredits, &M::SalesCreditsRegister, 1, UnknownSalesCredit, SalesCreditText, UnknownSalesCredit, Moves},
    {&M::SalesCreditsRegister, &M::SalesCreditsRegister, 1, UnknownSalesCredit, SalesCreditText, UnknownSalesCredit,
     Moves},
    {&M::SalesCreditsHistory, &M::SalesCreditsRegister, 1, UnknownSalesCredit, SalesCreditText, UnknownSalesCredit,
     Moves},
    {&M::EventBarHistory, &M::EventBarHistory, 1, Says("New Event Bar"), EventBarHistoryText,
     Says("<<unknown event bar>>"), Moves},
    // Number 0 is looked up: only a negative number is a new special event.
    {&M::SpecialEvents, &M::SpecialEvents, 0, Says("New Special Event"), SpecialEventText, Says("Special Event"),
     Moves},
    {&M::PackageFormulas, &M::PackageFormulas, 1, LeavesText, PackageFormulaText,
     Says("New Package Allocation Formula"), Moves},
};

void DescribeNoteOwner(TMainDatabase& module, const NoteRule& rule, int tNo, QString& text)
{
    const QString given = text;
    // With firstLookedUp 1, numbers 0 and below are answered without a search; with 0, only
    // negative ones are.
    if (tNo < rule.firstLookedUp) {
        text = rule.newRecord.For(tNo, given);
        return;
    }
    // Stands when the record is not found.
    text = rule.notFound.For(tNo, given);
    moxTable& searched = module.*rule.searched;
    // An empty result means not found and leaves the answer set above in place. If the text
    // function throws, that answer is already in text when the exception leaves.
    const auto lookUp = [&]() -> std::optional<QString> {
        // Must come before the search, so that Locate works on the refreshed rows.
        if (rule.position == KeptRefreshed)
            searched.Refresh();
        if (!searched.Locate(TransactionNumber, tNo))
            return std::nullopt;
        return rule.found(module, searched, tNo);
    };
    const std::optional<QString> description = rule.position == Moves ? lookUp() : KeepingPosition(searched, lookUp);
    if (description)
        text = *description;
}

// The first table of the module on that file.
moxTable* NoteOwnerTable(TMainDatabase& module, const QString& tableFileName)
{
    for (moxTable* table : module.AllTables()) {
        // The whole name is compared without regard to case, so "ORDERS.DB" matches "Orders.db"
        // but "Orders" does not.
        if (table->TableName().compare(tableFileName, Qt::CaseInsensitive) == 0)
            return table;
    }
    return nullptr;
}

} // namespace

void NoteDescriptions::Bind()
{
    // The loop variable has to be a reference: the handler captures it by reference, and a copy
    // would be gone after its turn of the loop.
    for (const NoteRule& rule : NoteRules) {
        (m_module.*rule.owner).OnGetNoteDescription = [this, &rule](int tNo, QString& text) {
            DescribeNoteOwner(m_module, rule, tNo, text);
        };
    }
    // Guests get one fixed text whatever their number, with no lookup, and so have no entry in
    // NoteRules.
    m_module.Guests.OnGetNoteDescription = [](int, QString& text) { text = QStringLiteral("Guest on Guest List"); };

    m_module.tblNotes.AddCalculatedField({.name = AttachedTo, .type = vdb::FieldType::String, .size = 60});
    m_module.tblNotes.OnCalcFields = [this](vdb::Table& dataSet) { tblNotesCalcFields(dataSet); };
}

void NoteDescriptions::tblNotesCalcFields(vdb::Table& dataSet)
{
    // Set first because a handler may leave the text unchanged.
    QString text = UnknownOwner;
    const vdb::Field& ownerTable = dataSet.FieldByName(QStringLiteral("Owner Table"));
    moxTable* owner = ownerTable.IsNull() ? nullptr : NoteOwnerTable(m_module, ownerTable.AsString());
    if (owner && owner->OnGetNoteDescription) {
        // The notes list must stay usable whatever the owner's record holds.
        try {
            owner->OnGetNoteDescription(dataSet.FieldByName(QStringLiteral("Owner Transaction Number")).AsInteger(),
                                        text);
        } catch (...) {
            // Reset needed: the handler may have written its not-found answer before it threw.
            text = UnknownOwner;
        }
    }
    // Reached on every path above, so the field also gets a value when no owner could be
    // described.
    dataSet.FieldByName(AttachedTo).SetAsString(text);
}

} // namespace vcore
