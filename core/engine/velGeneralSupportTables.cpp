/*
 * Small helpers for forms and their tables: opening, closing and refreshing the tables a form
 * owns, and moving contents between fields and buffers. The three form functions find tables
 * through the Qt object tree, nested children included, and IsBound keeps out those not yet set
 * up.
 */
#include "core/engine/velGeneralSupportTables.h"

#include "components/data/mxTable.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"

#include <QByteArray>
#include <QObject>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

bool IsBound(const moxTable& table)
{
    return table.GetDatabase() && !table.TableName().isEmpty();
}

} // namespace

QString GetTransactionDescription(moxTable& table, const QString& newRecordText)
{
    if (table.State() == vdb::DataSetState::Insert)
        return newRecordText;
    QString description;
    table.GetNoteDescription(table.FieldByName(QStringLiteral("Transaction Number")).AsInteger(), description);
    return description;
}

void OpenFormTables(QObject& form)
{
    // A failure stops the loop and leaves the tables before it open.
    for (moxTable* table : form.findChildren<moxTable*>())
        if (IsBound(*table))
            table->Open();
}

void CloseFormTables(QObject& form)
{
    const QList<moxTable*> tables = form.findChildren<moxTable*>();
    for (auto table = tables.crbegin(); table != tables.crend(); ++table) {
        // The try stands inside the loop, so one failing table does not keep the others from
        // closing.
        try {
            if (!IsBound(**table) || !(*table)->Active())
                continue;
            if ((*table)->Editing())
                (*table)->Cancel();
            (*table)->Close();
        } catch (...) {
        }
    }
}

void RefreshFormTables(QObject& form)
{
    for (moxTable* table : form.findChildren<moxTable*>()) {
        try {
            if (IsBound(*table) && table->Active() && !table->Editing())
                table->Refresh();
        } catch (...) {
        }
    }
}

void WriteBlobField(vdb::Field& field, const char* buffer, int size)
{
    // QByteArray takes a negative length as "up to the zero byte", hence the lower limit of 0.
    field.SetAsBytes(QByteArray(buffer, std::max(0, size)));
}

void ReadBlobField(const vdb::Field& field, char* buffer, int size)
{
    const QByteArray content = field.AsBytes();
    // The smaller size wins: a 4-byte blob read into 10 bytes fills 4.
    const qsizetype count = std::min<qsizetype>(std::max(0, size), content.size());
    if (count > 0)
        std::memcpy(buffer, content.constData(), static_cast<std::size_t>(count));
}

void CopyFieldContents(const vdb::Field& source, vdb::Field& destination)
{
    try {
        if (source.IsBlob()) {
            const QByteArray bytes = source.AsBytes();
            if (destination.IsBlob()) {
                destination.SetAsBytes(bytes);
            } else {
                // The bytes "AB", zero, "CD" become the text "AB".
                const qsizetype end = bytes.indexOf('\0');
                destination.SetAsString(QString::fromUtf8(end < 0 ? bytes : bytes.left(end)));
            }
        } else if (destination.IsBlob()) {
            destination.SetAsBytes(source.AsString().toUtf8());
        } else {
            destination.SetAsString(source.AsString());
        }
    } catch (...) {
        throw std::runtime_error("Blob Move Failure.");
    }
}

QString DoubleAmpersands(const QString& text)
{
    // Not to be repeated on its own result: "&&" would become "&&&&".
    QString doubled = text;
    return doubled.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

int CountDatabaseUsers(const vdb::Database& database)
{
    return database.CountDatabaseUsers();
}
