#pragma once

#include "components/data/mxCodeList.h"
#include "components/data/mxTable.h"
#include "core/engine/velCodeLists.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

// What the report components of a report window ask of it: the code lists, the phone table, the
// copy being printed with its name, and the text of the current selection.
class mogCLModuleLink final : public QObject {
    Q_OBJECT

public:
    explicit mogCLModuleLink(QObject* owner = nullptr) : QObject(owner) {}

    // The phone-type code list and the phone table (on "PhoneNumbers.DB", index "by Owner").
    QPointer<moxCodeList> PhoneTypeList;
    QPointer<moxTable> PhoneTable;

    QPointer<TCodeLists> CodeLists;
    // The code list of a coded field (table name, field name); nullptr when the field is not coded.
    std::function<moxCodeList*(const QString& tableName, const QString& fieldName)> OnFindCodeList;
    // During printing the copy being printed, from 1.
    int CopyNumber = 1;
    // Line k names copy k.
    QStringList CopyNames;
    QString LimitsText;
};
