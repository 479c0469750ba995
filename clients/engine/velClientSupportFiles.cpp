/*
 * Sets up the sub-tables through which a client's rows in other tables are found, and gives the
 * program access to them. One list of bindings drives the constructor, naming for each member its
 * file, index, link fields and part in the void check. Apart from the detail lines, the sub-tables
 * have no owner until velClientSupport.cpp links them to a client, and a change of link runs
 * WidenToLinkedFields to set the range. RequireCsFiles hands out the object made last, so one must
 * be constructed before it is called.
 */
#include "clients/engine/velClientSupportFiles.h"

#include "core/engine/velMainDatabase.h"

#include <stdexcept>

namespace {

// Does not own the object: the constructor sets it and the destructor clears it.
TcsFiles* g_csFiles = nullptr;

struct Binding {
    // A member pointer lets the static list name a sub-table without an object; the constructor
    // applies it to this.
    moxSubTable TcsFiles::*table;
    const char* fileName;
    const char* indexName; // empty: the primary index
    // These fields are read from the owner's row: csPhones uses its "by Owner" index with the
    // client's Transaction Number.
    const char* ownerFields;
    moxTable TMainDatabase::*monitor; // nullptr: none
    int tag;
    const char* blocks;
};

} // namespace

// The link leaves the index's later fields between their type's limits, which keeps out a row
// whose later field is null (an order without a function date); the client's rows are all its own.
void WidenToLinkedFields(moxSubTable& table)
{
    const moxTable* owner = table.LinkOwner();
    if (!owner)
        return;
    std::vector<vbase::Variant> key;
    for (const QString& name : table.LinkFieldNames())
        key.push_back(owner->FieldByName(name).AsVariant());
    // The same short key serves as both ends. For client 1234 in the "by Customer and Date" index
    // it holds just 1234, so that client's orders are in range whatever their date.
    table.SetRange(key, key);
}

TcsFiles::TcsFiles(TMainDatabase& module, QObject* owner) : QObject(owner)
{
    using T = TcsFiles;
    using M = TMainDatabase;
    // The order here becomes the order of SubTables(), and order headers must stay ahead of their
    // detail lines. The three entries without a file name are listed but never set up.
    static const Binding Bindings[] = {
        {&T::csPhones, "PhoneNumbers.DB", "by Owner", "Transaction Number", &M::PhoneNumbers, 1, nullptr},
        {&T::csARJournal, "AccountsReceivableJournal.DB", "by Client # & Date", "Customer Number", nullptr, 0,
         "A/R History"},
        {&T::csContacts, "ClientContacts.DB", "", "Customer Number", &M::ClientContacts, 1, nullptr},
        {&T::csYTDSales, "ClientYTDSales.DB", "", "Customer Number", nullptr, 1, nullptr},
        {&T::csGroups, "GroupHeaders.DB", "by Customer Number", "Customer Number", &M::Groups, 1, "Groups"},
        {&T::csHOrders, "OrderHeadersHistory.DB", "by Customer and Date", "Customer Number", &M::OrderHistory, 1,
         nullptr},
        {&T::csMLists, "MailingListEntries.DB", "by Customer Number", "Customer Number", &M::MailingLists, 1, nullptr},
        {&T::csOrders, "OrderHeaders.DB", "by Customer and Date", "Customer Number", &M::Orders, 0,
         "Pending Orders (Contracts)"},
        {&T::csQuotes, "QuoteHeaders.DB", "by Customer and Date", "Customer Number", &M::Quotes, 0, "Open Quotes"},
        {&T::csBookings, "RoomBook.DB", "by Customer Number", "Customer Number", &M::Bookings, 0,
         "Future Room Bookings"},
        {&T::csHGroups, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
        {&T::csVOrders, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
        {&T::csVQuotes, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
        {&T::csSCredits, "SalesCreditHeaders.DB", "", "Customer Number", &M::SalesCredits, 1, nullptr},
        {&T::csARBatch, "AccountsReceivableBatch.DB", "by Customer Number", "Customer Number", nullptr, 0,
         "Pending A/R Entries"},
        {&T::csHOrderDetails, "DetailLines.DB", "", "Transaction Number", &M::DetailLines, 1, nullptr},
    };
    for (const Binding& binding : Bindings) {
        moxSubTable& table = this->*binding.table;
        m_subTables.push_back({&table, binding.tag, binding.blocks});
        // The entry is already in m_subTables, but with no database or table name NamesTable turns
        // it away.
        if (!binding.fileName)
            continue;
        table.SetDatabase(&module.db());
        table.SetTableName(QString::fromLatin1(binding.fileName));
        table.SetIndexName(QString::fromLatin1(binding.indexName));
        table.SetLinkOwnerFields(QString::fromLatin1(binding.ownerFields));
        // The rows are deleted explicitly by DeleteLinkedRows, so deleting an owner row is not
        // meant to take them along.
        table.SetDeleteWhenOwnerDeleted(false);
        if (binding.monitor)
            table.SetMonitor(&(module.*binding.monitor));
        table.OnLinkChange = [](moxTable& sender) { WidenToLinkedFields(static_cast<moxSubTable&>(sender)); };
    }
    // Detail lines belong to an order, not to the client, so this link stands for the life of the
    // object.
    csHOrderDetails.SetLinkOwner(&csHOrders);
    // Registered as the last step, so a constructor that throws leaves no pointer to a half-made
    // object.
    g_csFiles = this;
}

TcsFiles::~TcsFiles()
{
    // If another TcsFiles was made in the meantime, the pointer names that one and has to stay.
    if (g_csFiles == this)
        g_csFiles = nullptr;
}

TcsFiles& RequireCsFiles()
{
    if (!g_csFiles)
        throw std::logic_error("The client-support tables are not made.");
    return *g_csFiles;
}

#include "moc_velClientSupportFiles.cpp"
