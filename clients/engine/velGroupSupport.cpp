/*
 * Keeps a group's stored totals in step with its registers, voids groups, and supplies defaults
 * for guest-room entries. UpdateGroupTotals lets GroupSums add up the group's rows in the order,
 * quote and sales-credit registers and then writes the sums into the group row through a table of
 * its own. VoidGroup first looks for anything that still holds the group, then asks for a reason,
 * and only then stamps the group register and deletes the owned rows and the group in one
 * transaction. Registers and holds are searched by group number, owned rows by the group's
 * transaction number.
 */
#include "clients/engine/velGroupSupport.h"

#include "components/data/FieldNames.h"
#include "components/data/mxOrderBlobs.h"
#include "components/data/mxTable.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"
#include "platform/base/Feedback.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "rooms/engine/velRoomBookSupport.h"

#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace {

using vfields::TransactionNumber;

const QString GroupNumber = QStringLiteral("Group Number");
const QString State = QStringLiteral("State");
const QString ByGroup = QStringLiteral("by Group");
const QString GuestRoomsFile = QStringLiteral("GroupGuestRooms.db");

// The amounts a group sums from its registers, in the order the group row lists them.
QStringList SummedAmounts()
{
    // These names are looked up both in the registers and in the group row, so a name added here
    // is summed and written without further code, provided both tables have the field.
    QStringList names{QStringLiteral("Amount Sub Total"), QStringLiteral("Amount % Discounts"),
                      QStringLiteral("Amount Total Gratuity"), QStringLiteral("Amount Tax 1")};
    for (int rate = 0; rate <= 4; ++rate)
        names << QStringLiteral("Amount Tax 1 Rate %1").arg(rate);
    names << QStringLiteral("Amount Tax 2");
    for (int rate = 0; rate <= 4; ++rate)
        names << QStringLiteral("Amount Tax 2 Rate %1").arg(rate);
    names << QStringLiteral("Amount Flat Discount") << QStringLiteral("Amount Total")
          << QStringLiteral("Amount Total Cost") << QStringLiteral("Amount Calculated PPP")
          << QStringLiteral("Amount Calculated CPP");
    return names;
}

// Register states a group leaves out: voided rows, and quotes that became orders (the order is
// counted instead).
bool LeftOut(const vdb::Table& row)
{
    const int state = row.FieldByName(State).AsInteger();
    return state == 1 || state == 2;
}

class GroupSums {
public:
    // m_amounts takes its size from m_names, which works because m_names is declared first. The
    // two lists run in parallel, one amount for each name.
    GroupSums() : m_names(SummedAmounts()), m_amounts(m_names.size()) {}

    // The counted rows of the group in one register, read through its "by Group" index.
    void AddRegister(vdb::Database& database, const QString& fileName, int groupNumber)
    {
        // A separate table object, so the index and range set here do not touch the central
        // register table.
        vdb::Table rows(database, fileName);
        rows.SetIndexName(ByGroup);
        rows.Open();
        rows.SetRange({groupNumber}, {groupNumber});
        // One slot for each summed name, in the same order as m_amounts. A null slot marks a field
        // this register lacks, which then adds nothing to the sum.
        std::vector<vdb::Field*> fields;
        for (const QString& name : m_names)
            fields.push_back(rows.FindField(name)); // a register may lack the per-person amounts
        for (rows.First(); !rows.Eof(); rows.Next()) {
            if (LeftOut(rows))
                continue;
            for (std::size_t i = 0; i < fields.size(); ++i)
                if (fields[i])
                    m_amounts[i] += fields[i]->AsCurrency();
            // Unlike the amounts, the two category blobs are required: FieldByName is used here,
            // not FindField.
            AddCategories(m_sales, rows.FieldByName(QStringLiteral("Sales")).AsBytes());
            AddCategories(m_costs, rows.FieldByName(QStringLiteral("Costs")).AsBytes());
        }
    }

    // Into the group row in edit; a group table without an amount gets no write of it.
    void Write(vdb::Table& group) const
    {
        for (qsizetype i = 0; i < m_names.size(); ++i)
            if (vdb::Field* field = group.FindField(m_names[i]))
                field->SetAsCurrency(m_amounts[static_cast<std::size_t>(i)]);
        // The position is used unchecked, so "Amount Total" must remain among the names of
        // SummedAmounts.
        const vbase::Currency total =
            m_amounts[static_cast<std::size_t>(m_names.indexOf(QStringLiteral("Amount Total")))];
        // The deposit total is not summed here but taken from the group row as it stands. A total
        // of 1500.00 with 400.00 in deposits gives a balance of 1100.00.
        group.FieldByName(QStringLiteral("Amount Balance"))
            .SetAsCurrency(total - group.FieldByName(QStringLiteral("Amount Deposit Total")).AsCurrency());
        group.FieldByName(QStringLiteral("Sales")).SetAsBytes(m_sales.ToBytes());
        group.FieldByName(QStringLiteral("Costs")).SetAsBytes(m_costs.ToBytes());
    }

private:
    static void AddCategories(SalesCategoryAmounts& totals, const QByteArray& blob)
    {
        // Only the first Size bytes are decoded; whatever a longer blob holds after them is
        // ignored.
        const SalesCategoryAmounts row = SalesCategoryAmounts::FromBytes(blob.left(SalesCategoryAmounts::Size));
        for (int code = 0; code < SalesCategoryAmounts::Count; ++code)
            totals.values[static_cast<std::size_t>(code)] += row.values[static_cast<std::size_t>(code)];
    }

    QStringList m_names;
    std::vector<vbase::Currency> m_amounts;
    // The empty braces start the category amounts at zero, which the running additions rely on.
    SalesCategoryAmounts m_sales{};
    SalesCategoryAmounts m_costs{};
};

// True when the file has a row whose field holds value.
bool HasRow(vdb::Database& database, const QString& fileName, const QString& field, int value)
{
    // Opens its own table for each test, so looking for a row does not move the cursor of the
    // central tables.
    vdb::Table rows(database, fileName);
    rows.Open();
    return rows.Locate(field, value);
}

// The message that names what keeps the group, or nothing when nothing does.
std::optional<QString> WhatHoldsGroup(TMainDatabase& module, int groupNumber)
{
    // The first hit decides the message, and the second group of tables is searched only when the
    // first holds nothing.
    vdb::Database& db = module.db();
    for (const moxTable* functions : {&module.Quotes, &module.Orders, &module.Bookings})
        if (HasRow(db, functions->TableName(), GroupNumber, groupNumber))
            return QStringLiteral("Group has associated quotes, orders, and/or room bookings, it can not be removed.");
    // A group's deposits carry the negated group number as their order number.
    if (HasRow(db, module.Deposits.TableName(), QStringLiteral("Order Number"), -groupNumber) ||
        HasRow(db, module.SalesCredits.TableName(), GroupNumber, groupNumber))
        return QStringLiteral("Group has associated deposits and/or sales credits, it can not be removed.");
    return std::nullopt;
}

void DeleteOwnedRows(vdb::Database& database, const QString& fileName, int owner)
{
    vdb::Query query(database);
    // The table name has to be placed in the SQL text because a parameter can stand only for a
    // value; the owner number is bound as a parameter.
    query.SetSql(QStringLiteral("DELETE FROM \"%1\" WHERE \"Owner Transaction Number\" = :Owner").arg(fileName));
    query.SetParam(QStringLiteral("Owner"), owner);
    query.ExecSql();
}

// The register row of the group, written by the central mirror when it is missing: the group row
// is posted again through the groups table, whose monitor is the central group table.
void StampRegisterVoided(TMainDatabase& module, moxTable& groups, const vrooms::VoidReason& reason)
{
    const int transactionNumber = groups.FieldByName(TransactionNumber).AsInteger();
    moxTable& registers = module.GroupRegister;
    // Refreshed before the search so that a register row written elsewhere is seen and the group
    // is not posted again without need.
    registers.Refresh();
    if (!registers.Locate(TransactionNumber, transactionNumber)) {
        // The post changes no field; it is there to make the mirror write the register row. If the
        // second search finds nothing either, the exception makes VoidGroup undo the whole void.
        groups.Edit();
        groups.Post();
        registers.Refresh();
        if (!registers.Locate(TransactionNumber, transactionNumber))
            throw velmoraException(QStringLiteral("Unable to locate group register entry."));
    }
    registers.Edit();
    registers.FieldByName(QStringLiteral("Voided Date")).SetAsDateTime(vbase::Clock::Now());
    registers.FieldByName(QStringLiteral("Void Reason")).SetAsInteger(reason.reason);
    registers.FieldByName(QStringLiteral("Void Notes")).SetAsString(reason.notes);
    registers.FieldByName(State).SetAsInteger(1);
    registers.Post();
}

} // namespace

void UpdateGroupTotals(int groupNumber)
{
    const vbase::BusyScope hourGlass;
    TMainDatabase& module = RequireMainDatabase();
    GroupSums sums;
    // The registers are summed before the group row is put in edit, so the row is not held in edit
    // during the reading. Sales credits are added like the others, with the sign they are stored
    // with.
    for (const moxTable* central : {&module.OrderRegister, &module.QuoteRegister, &module.SalesCreditsRegister})
        sums.AddRegister(module.db(), central->TableName(), groupNumber);

    moxTable group(module.db(), module.Groups.TableName());
    // With the central group table as monitor, the post below goes through the central group
    // handling as well.
    group.SetMonitor(&module.Groups);
    group.Open();
    // A number without a group row ends quietly, with nothing written.
    if (!group.Locate(GroupNumber, groupNumber))
        return;
    group.Edit(); // re-reads the row, so the balance uses the deposit total stored now
    try {
        sums.Write(group);
        group.Post();
    } catch (...) {
        // Takes the row out of edit before the table is closed; the caller still receives the
        // error.
        group.Cancel();
        throw;
    }
}

bool VoidGroup(moxTable& groups, vrooms::VoidReasonProvider& reasons)
{
    TMainDatabase& module = RequireMainDatabase();
    // The checks and the void work on the row as stored now; if the refresh leaves no row, there
    // is nothing to void.
    groups.Refresh();
    if (groups.IsEmpty())
        return false;
    const int groupNumber = groups.FieldByName(GroupNumber).AsInteger();
    const int transactionNumber = groups.FieldByName(TransactionNumber).AsInteger();
    // Holds are tested before the reason is asked, so the user does not explain a void that is
    // then refused.
    if (const std::optional<QString> held = WhatHoldsGroup(module, groupNumber)) {
        vbase::Inform(*held);
        return false;
    }
    const std::optional<vrooms::VoidReason> reason = reasons.AskVoidReason();
    // No reason means the user backed out, and nothing has been written yet.
    if (!reason)
        return false;
    try {
        vdb::Transaction transaction(module.db());
        // Has to run before the group is deleted, because it reads the group row and may have to
        // post it again.
        StampRegisterVoided(module, groups, *reason);
        for (const QString& owned : {module.PhoneNumbers.TableName(), GuestRoomsFile})
            DeleteOwnedRows(module.db(), owned, transactionNumber);
        groups.Delete();
        transaction.Commit();
    } catch (const std::exception& error) {
        // The transaction is already rolled back when this handler runs. Cancel ends an edit that
        // the failure left open, and the refresh then shows the stored rows again.
        for (moxTable* table : {&module.GroupRegister, &groups}) {
            table->Cancel();
            table->Refresh();
        }
        groups.Refresh();
        vbase::ShowError(error);
        return false;
    }
    return true;
}

tGuestRoomDefaults GuestRoomDefaults(vdb::Database& database, const vdb::Table& group, std::int32_t defaultRoomType)
{
    const int owner = group.FieldByName(TransactionNumber).AsInteger();
    vdb::Table needs(database, GuestRoomsFile);
    needs.Open();
    // The range keeps only this group's rows, so Last stands on its final entry in the table's
    // index order.
    needs.SetRange({owner}, {owner});
    needs.Last();
    // A group without entries starts from its own row: its start date and expected guests, with
    // the caller's room type, a blank reference and a zero rate. Otherwise the last entry is
    // copied, its date included and not moved on.
    if (needs.IsEmpty())
        return {.date = group.FieldByName(QStringLiteral("Start Date")).AsDateTime(),
                .ownerTransactionNumber = owner,
                .roomType = defaultRoomType,
                .count = group.FieldByName(QStringLiteral("Total Expected Guests")).AsInteger(),
                .reference = {},
                .rate = {}};
    return {.date = needs.FieldByName(QStringLiteral("Date")).AsDateTime(),
            .ownerTransactionNumber = owner,
            .roomType = needs.FieldByName(QStringLiteral("Room Type")).AsInteger(),
            .count = needs.FieldByName(QStringLiteral("Count")).AsInteger(),
            .reference = needs.FieldByName(QStringLiteral("Reference")).AsString(),
            .rate = needs.FieldByName(QStringLiteral("Rate")).AsCurrency()};
}

std::optional<vbase::Currency> PercentOf(vbase::Currency part, vbase::Currency whole)
{
    // A zero whole would mean dividing by zero. A zero part also gives no value, so callers must
    // tell "nothing to show" from a percentage.
    if (part == vbase::Currency() || whole == vbase::Currency())
        return std::nullopt;
    // Multiplies first and divides once: 25.00 of 200.00 becomes 2500.00 / 200.00, which is 12.5.
    return part * std::int64_t(100) / whole;
}
