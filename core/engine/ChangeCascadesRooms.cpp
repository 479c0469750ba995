/*
 * Carries a changed room name into the rows of other tables that refer to the room. The
 * before-edit and before-insert handlers prepare the old name kept with the table being edited.
 * After a post, RoomsAfterPost compares it with the posted name and, if they differ, walks a fixed
 * list of references, handing each to RenameKeyInTable, which rewrites the matching rows one by
 * one. The old name is settled only once the whole walk has succeeded.
 */
#include "core/engine/ChangeCascades.h"

#include "core/engine/CascadeSupport.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Field.h"
#include "platform/base/Feedback.h"

namespace vcore {

namespace {

const QString RoomShortName = QStringLiteral("Room Short Name");

// One table and field that names a room. The table is a pointer to member, so the list can be
// constexpr and is bound to a module only when walked. A table with two such fields, like
// AlsoBooks, needs two entries.
struct RoomReference {
    moxTable TMainDatabase::*table;
    const char* field;     // rewritten and searched
    const char* indexName; // empty: the primary index
};

// In the order they are walked.
constexpr RoomReference RoomReferences[] = {
    {&TMainDatabase::Orders, "Room Short Name", "by Room Short Name"},
    {&TMainDatabase::OrderHistory, "Room Short Name", "by Room Short Name"},
    {&TMainDatabase::OrderRegister, "Room Short Name", "by Room Short Name"},
    {&TMainDatabase::Quotes, "Room Short Name", "by Room Short Name"},
    {&TMainDatabase::QuoteRegister, "Room Short Name", "by Room Short Name"},
    {&TMainDatabase::AlsoBooks, "Owner Room Short Name", ""},
    {&TMainDatabase::AlsoBooks, "Books Out Room", "by Books Out Room"},
    {&TMainDatabase::Bookings, "Room Short Name", "by Room and Date"},
    {&TMainDatabase::RoomBookRegister, "Room Short Name", "by Room and Date"},
    {&TMainDatabase::BookVector, "Room Short Name", "by Room"},
    {&TMainDatabase::WaitListEntries, "Room Short Name", "by Desired Room & Date"},
    {&TMainDatabase::SeatingCapacities, "Room Short Name", ""},
    {&TMainDatabase::SalesCredits, "Room Short Name", "by Room Short Name"},
    {&TMainDatabase::SalesCreditsHistory, "Room Short Name", "by Room Short Name"},
    {&TMainDatabase::SalesCreditsRegister, "Room Short Name", "by Room Short Name"},
    {&TMainDatabase::SalesHistory, "Room Short Name", "by Room Short Name"},
    {&TMainDatabase::EventBars, "Room Short Name", "by Room Short Name"},
    {&TMainDatabase::EventBarHistory, "Room Short Name", "by Room Short Name"},
    {&TMainDatabase::InvoiceRegister, "Room Short Name", "by Room Short Name"},
};

// Position of the room name in the list given to RoomCells below; the two must stay in step.
constexpr int NameCell = 0;
const OldValueCells RoomCells({RoomShortName});

} // namespace

void ChangeCascades::RoomsBeforeEdit(vdb::Table& dataSet)
{
    RoomCells.Capture(dataSet);
}

void ChangeCascades::RoomsBeforeInsert(vdb::Table& dataSet)
{
    RoomCells.Clear(dataSet);
}

void ChangeCascades::RoomsAfterPost(vdb::Table& sender)
{
    auto* table = dynamic_cast<moxTable*>(&sender);
    if (!table)
        return;
    const vbase::Variant oldName = table->OldValues[NameCell];
    const vbase::Variant posted = sender.FieldByName(RoomShortName).AsVariant();
    if (Changed(oldName, posted)) {
        try {
            const vbase::BusyScope hourGlass;
            for (const RoomReference& reference : RoomReferences) {
                const QString field = QString::fromLatin1(reference.field);
                RenameKeyInTable(sender, m_module.*reference.table, oldName, field, RoomShortName, field,
                                 QString::fromLatin1(reference.indexName));
            }
        } catch (...) {
            // The rows not yet rewritten still name the old room; the next save of it goes on.
            KeepOldValues(*table);
            throw;
        }
    }
    // Reached when the name is unchanged or every reference has been rewritten; after a failure
    // the rethrow skips it.
    RoomCells.Settle(*table, {posted});
}

void ChangeCascades::RenameKeyInTable(const vdb::Table& source, moxTable& target, const vbase::Variant& oldValue,
                                      const QString& targetField, const QString& sourceField, const QString& keyField,
                                      const QString& indexName)
{
    // Declared before the index scope, so it ends after it: the index is dealt with first, the
    // position last.
    const TablePositionScope position(target);
    // The format travels in a companion field: "Room Short Name" gives "Room Short NameFmt". It is
    // copied only when both tables have one.
    const vdb::Field* sourceFormat = source.FindField(sourceField + QStringLiteral("Fmt"));
    vdb::Field* targetFormat = target.FindField(targetField + QStringLiteral("Fmt"));
    const IndexScope index(target, indexName);
    target.Refresh();
    const vdb::Field& newValue = source.FieldByName(sourceField);
    // The range expression is evaluated once, before the first edit. A rewritten row no longer
    // holds the old value, so the loop goes to each row by bookmark instead of searching again.
    for (const vdb::Bookmark& row : RowsHolding(target, keyField, oldValue, false)) {
        target.GotoBookmark(row);
        EditAndPost(target, [&] {
            target.FieldByName(targetField).SetAsVariant(newValue.AsVariant());
            if (sourceFormat && targetFormat)
                targetFormat->CopyBlobFrom(*sourceFormat);
        });
    }
}

} // namespace vcore
