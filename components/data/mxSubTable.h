#pragma once

#include "components/data/mxTable.h"

#include <QStringList>

// A table of detail rows that follows one row of its owner table: whenever the owner scrolls,
// posts or opens, a key range over the current index selects the rows whose leading index fields
// equal the owner's fields named in LinkOwnerFields; a posted detail row receives those values.
class moxSubTable : public moxTable {
    Q_OBJECT

public:
    explicit moxSubTable(QObject* owner = nullptr);
    moxSubTable(vdb::Database& database, const QString& tableName, QObject* owner = nullptr);
    ~moxSubTable() override;

    moxTable* LinkOwner() const { return m_linkOwner; }
    // Registers with the owner; the range follows at the owner's next scroll, post or open, or Relink.
    void SetLinkOwner(moxTable* owner);

    // Owner field names separated by ";": the i-th feeds the i-th field of this table's index.
    const QString& LinkOwnerFields() const { return m_linkOwnerFields; }
    // Takes effect at the next Relink.
    void SetLinkOwnerFields(const QString& names);
    const QStringList& LinkFieldNames() const { return m_linkFields; }
    // Cut at every ";", pieces untrimmed; a trailing ";" adds no empty name.
    static QStringList ParseLinkFields(const QString& names);

    moxTableEvent OnLinkChange; // after every new range
    bool DeleteWhenOwnerDeleted() const { return m_deleteWhenOwnerDeleted; }
    void SetDeleteWhenOwnerDeleted(bool value) { m_deleteWhenOwnerDeleted = value; }

    void Relink();
    // Errors are swallowed: a misspelt link name gives a range on null.
    void ApplyLink();
    // Deletes the rows of the range (each a full delete) when DeleteWhenOwnerDeleted; an error
    // ends it silently.
    void DeleteAllRows();

    // Copies the owner's key into the row, then posts. Raises when the table has no open owner:
    // a line must never seem saved when it was not.
    void Post() override;

protected:
    // The owner, open; raises DatabaseError otherwise.
    moxTable& OpenLinkOwner() const;

private:
    void CopyOwnerKey();

    moxTable* m_linkOwner = nullptr;
    QString m_linkOwnerFields;
    QStringList m_linkFields;
    bool m_deleteWhenOwnerDeleted = false;
    int m_ownerRecNo = 0; // the owner's record number at the last rebind
    QMetaObject::Connection m_ownerDestroyed;
};
