#pragma once

#include "platform/base/Currency.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// The fixed-width member file of the outside membership product: reading its lines and the values
// the client import takes from its name (RE01) and misc (RE02) records. Columns count from 1; a
// column past the end of a short line reads as empty.

// UTF-8 when the bytes are valid UTF-8, else the Western European single-byte code page 1252
// (one column per byte).
QString DecodeMemberFile(const QByteArray& bytes);

struct TMemberFileLine {
    int number = 0; // in the file, counting the empty lines too
    QString text;
};

// Lines end at CR, LF or CR LF; empty lines are dropped.
std::vector<TMemberFileLine> MemberFileLines(const QString& text);

// Columns first to last as they stand, blanks kept.
QString MemberColumns(const QString& line, int first, int last);
// The same without leading and trailing blanks.
QString MemberField(const QString& line, int first, int last);

// What every record starts with.
struct TMemberRecordHeader {
    QString recordType;    // upper-cased
    QString revisionLevel; // upper-cased
    QString rawId;
    QString memberId;    // the normalised id "External Customer Id" stores
    bool remove = false; // action "D"
};

TMemberRecordHeader ReadMemberRecordHeader(const QString& line);

// The decimal text of the id's whole-number value; an id that is not a whole number stays as its
// trimmed text, so such members stay apart; "0" for an empty id.
QString NormalisedMemberId(const QString& rawId);
// The id's value as a customer number; 0 when it is not a positive whole number that fits one.
int MemberIdCustomerNumber(const QString& rawId);

// The values of a name record.
struct TMemberNameRecord {
    QString surname;
    QString givenNames;
    QString salutation;
    QString companyName; // "Company Name": surname\given names\salutation, empty parts left out
    QString contact;     // "Primary Contact Sal"
    QString address;     // lines joined with CR LF
};

TMemberNameRecord ReadMemberNameRecord(const QString& line);

// The phone rows of a misc record, in the order they are written to the client.
inline constexpr std::array<const char*, 5> MemberPhoneTypes{"Home", "Fax", "Office", "Home (2)", "E-Mail"};

// The values of a misc record.
struct TMemberMiscRecord {
    std::array<QString, 5> phones; // by MemberPhoneTypes; empty removes the client's number
    QString userKey;               // "User Key": five characters and "Y" or "N"
    int memberClass = 0;
    vbase::Currency creditLimit;
    vbase::Currency balance;

    bool AccountHold() const { return balance > creditLimit; }
};

TMemberMiscRecord ReadMemberMiscRecord(const QString& line);

// 10 characters as "(123) 456-7890", 7 as "123-4567", any other length as it is; trimmed first.
QString FormattedMemberPhone(const QString& value);
