/*
 * Keeps a detail table limited to the rows that belong to the current row of an owner table.
 * SetLinkOwner registers callbacks with the owner, and its scrolls, posts and opens lead to
 * ApplyLink, which turns the owner's field values into a key range over the current index. Post
 * copies the same values into a row being edited, so the stored row carries the key the range
 * selects on. Both paths read m_linkFields, where entry i pairs with index field i.
 */
#include "components/data/mxSubTable.h"

#include "platform/base/DateTime.h"
#include "platform/db/Errors.h"

#include <limits>

using vdb::DataSetState;
using vdb::FieldType;

namespace {

// The open end of a key field past the linked ones: the type's minimum (low) or maximum.
void SetOpenEnd(vdb::Field& field, bool high)
{
    // A string's high end is the field's full size in "~", so a field of size 3 gets "~~~". The
    // last group of types has no bound here and its key field stays as it was.
    switch (field.DataType()) {
    case FieldType::String: field.SetAsString(high ? QString(field.Size(), QLatin1Char('~')) : QString()); break;
    case FieldType::SmallInt: field.SetAsInteger(high ? 32767 : -32768); break;
    case FieldType::Integer:
        field.SetAsInteger(high ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min());
        break;
    case FieldType::Word: field.SetAsInteger(high ? 65535 : 0); break;
    case FieldType::Boolean: field.SetAsBoolean(high); break;
    case FieldType::Float: field.SetAsFloat(high ? 1e19 : -1e19); break;
    case FieldType::Currency:
        // Not the type's own limits: those of the key ranges the tables were built with.
        field.SetAsCurrency(vbase::Currency::FromRaw(high ? 9223372036854765088LL : -9223372036854765808LL));
        break;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: field.SetAsDateTime(high ? vbase::MaxDateTime() : vbase::MinDateTime); break;
    case FieldType::BCD:
    case FieldType::AutoInc:
    case FieldType::Memo:
    case FieldType::FormattedMemo:
    case FieldType::Graphic:
    case FieldType::Blob:
    case FieldType::Bytes: break;
    }
}

} // namespace

moxSubTable::moxSubTable(QObject* owner) : moxTable(owner)
{
}

moxSubTable::moxSubTable(vdb::Database& database, const QString& tableName, QObject* owner)
    : moxTable(database, tableName, owner)
{
}

moxSubTable::~moxSubTable()
{
    // Cut while this object is still whole, so the handler that calls Close cannot run on a
    // half-destroyed table. m_linkOwner is already null if the owner went first.
    disconnect(m_ownerDestroyed);
    if (m_linkOwner)
        m_linkOwner->UnregisterUser(this);
}

QStringList moxSubTable::ParseLinkFields(const QString& names)
{
    // Splitting an empty string still yields one empty piece, hence the removal in that case too.
    // "A;;B" keeps its empty middle name, which holds the second index position.
    QStringList result = names.split(QLatin1Char(';'));
    if (names.isEmpty() || names.endsWith(QLatin1Char(';')))
        result.removeLast();
    return result;
}

void moxSubTable::SetLinkOwnerFields(const QString& names)
{
    // A change of letter case alone counts as no change and keeps the old text.
    if (names.compare(m_linkOwnerFields, Qt::CaseInsensitive) == 0)
        return;
    m_linkOwnerFields = names;
    m_linkFields = ParseLinkFields(names);
}

void moxSubTable::SetLinkOwner(moxTable* owner)
{
    if (owner == m_linkOwner)
        return;
    if (m_linkOwner) {
        disconnect(m_ownerDestroyed);
        m_linkOwner->UnregisterUser(this);
    }
    m_linkOwner = owner;
    // Without an owner the field names are forgotten as well, so a later owner needs
    // SetLinkOwnerFields again.
    if (!owner) {
        m_linkFields.clear();
        m_linkOwnerFields.clear();
        return;
    }
    m_linkFields = ParseLinkFields(m_linkOwnerFields);
    // StopIt is left alone, so this table never ends the owner's walk over its other users. The
    // two empty callbacks below are before-post and after-cancel.
    const moxTableNotifyEvent follow = [this](moxTable&, bool&) { ApplyLink(); };
    owner->RegisterUser(
        this, follow, {}, follow, {}, [this](moxTable&) { ApplyLink(); }, [this](moxTable&) { DeleteAllRows(); });
    m_ownerDestroyed = connect(owner, &QObject::destroyed, this, [this] {
        // The pointer is dropped before Close, so nothing that Close sets off can reach the dying
        // owner.
        m_linkOwner = nullptr;
        try {
            Close();
        } catch (...) {
        }
    });
}

void moxSubTable::Relink()
{
    ApplyLink();
}

void moxSubTable::ApplyLink()
{
    // While the owner is in SetKey its fields hold a key being built, not a row to follow.
    if (!Active() || !m_linkOwner || !m_linkOwner->Active() || m_linkOwner->State() == DataSetState::SetKey)
        return;
    moxTable& owner = *m_linkOwner;
    // Keeps this table's users and controls from seeing the steps between the old range and the
    // new one.
    BeginUpdate();
    const bool filtered = Filtered();
    const FilterRecordEvent filterHandler = OnFilterRecord();
    const auto restoreFilter = [&] {
        SetFiltered(filtered);
        SetOnFilterRecord(filterHandler);
    };
    try {
        // In a descending index the range starts at the high end, so the open ends swap. Linked
        // fields get the same value at both ends: with an owner value of 7 and one more SmallInt
        // index field, ascending, the range runs from (7, -32768) to (7, 32767).
        const bool descending = !IndexName().isEmpty() && CurrentIndex().descending;
        SetOnFilterRecord({});
        SetFiltered(false);
        CancelRange();
        Refresh();
        const auto fillKey = [&](bool high) {
            for (int i = 0; i < m_linkFields.size(); ++i) {
                vdb::Field& keyField = IndexFields(i);
                try {
                    keyField.SetAsVariant(owner.FieldByName(m_linkFields[i]).AsVariant());
                } catch (const std::exception&) {
                    keyField.Clear();
                }
            }
            for (int i = int(m_linkFields.size()); i < IndexFieldCount(); ++i)
                SetOpenEnd(IndexFields(i), high);
        };
        SetRangeStart();
        fillKey(descending);
        SetRangeEnd();
        fillKey(!descending);
        ApplyRange();
        restoreFilter();
        if (OnLinkChange)
            OnLinkChange(*this);
    } catch (...) {
        // A failure between SetRangeStart and ApplyRange can leave the table in SetKey, which has
        // to be left before the filter is put back.
        try {
            if (State() == DataSetState::SetKey)
                Cancel();
            restoreFilter();
        } catch (...) {
        }
    }
    // Reached after a failure too, so the BeginUpdate above is matched. Controls rebind when the
    // owner stands on another record number than last time and otherwise only reload.
    try {
        EndUpdate();
        if (owner.RecNo() != m_ownerRecNo) {
            m_ownerRecNo = owner.RecNo();
            RebindControls();
        } else {
            RefreshControls();
        }
    } catch (...) {
    }
}

void moxSubTable::DeleteAllRows()
{
    if (!m_deleteWhenOwnerDeleted)
        return;
    try {
        // Works on the range in force at this moment; each Delete shrinks it until it is empty.
        First();
        while (!IsEmpty())
            Delete();
    } catch (...) {
    }
}

moxTable& moxSubTable::OpenLinkOwner() const
{
    if (!m_linkOwner)
        throw vdb::DatabaseError(QStringLiteral("Table '%1' has no owner table.").arg(TableName()));
    if (!m_linkOwner->Active())
        throw vdb::DatabaseError(QStringLiteral("The owner table of '%1' is not open.").arg(TableName()));
    return *m_linkOwner;
}

void moxSubTable::CopyOwnerKey()
{
    // Errors pass through here, unlike in ApplyLink, so a link field that cannot be read stops the
    // post.
    const moxTable& owner = OpenLinkOwner();
    for (int i = 0; i < m_linkFields.size(); ++i)
        IndexFields(i).SetAsVariant(owner.FieldByName(m_linkFields[i]).AsVariant());
}

void moxSubTable::Post()
{
    // The key must be in the row before moxTable::Post stores it.
    if (Editing())
        CopyOwnerKey();
    moxTable::Post();
}

#include "moc_mxSubTable.cpp"
