/*
 * Applies a member file to the client tables, one line at a time. ImportClientUpdates fills the
 * code lists, reads the file under a lock and passes its lines to ApplyLines, which gives each
 * line its own transaction. ApplyLine then chooses by record type: a name record creates or
 * updates a client, a misc record adds phones, balance and class to a client that must exist by
 * then, and RE99 clears out clients without history. The first failure or a user stop ends the
 * run, but the lines before it stay committed. The file is deleted after a complete run.
 */
#include "clients/engine/velClientImport.h"

#include "clients/engine/velClientCSVImportFile.h"
#include "clients/engine/velClientSupport.h"
#include "clients/engine/velClientSupportFiles.h"
#include "clients/engine/velMemberFile.h"
#include "components/data/mxCodeList.h"
#include "components/data/mxTable.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/Feedback.h"
#include "platform/base/ScopeGuard.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "components/data/FieldNames.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace {

using vfields::CustomerNumber;
using vfields::ExternalId;
using vfields::TransactionNumber;
const QString AccountHold = QStringLiteral("Account Hold");

// Every phone type the import looks up, also "Office (2)", which no field of the file fills.
const QStringList ImportPhoneTypes{QStringLiteral("Home"),       QStringLiteral("Home (2)"), QStringLiteral("Office"),
                                   QStringLiteral("Office (2)"), QStringLiteral("Fax"),      QStringLiteral("E-Mail")};

QString Quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The member file held open with an exclusive lock for the whole run, so that no other program
// that honours the lock opens it meanwhile.
class TLockedMemberFile final {
public:
    // Opens and locks in one step. LOCK_NB makes a file locked elsewhere fail at once instead of
    // waiting for its holder. If the lock is refused, the descriptor is already open, and the
    // destructor does not run for an object whose constructor throws, so Fail does the closing.
    explicit TLockedMemberFile(const QString& fileName) : m_fileName(fileName)
    {
        m_fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
            Fail(errno);
    }
    ~TLockedMemberFile() { Close(); }
    // A copy would hold the same descriptor, and the first of the two to go would close it and end
    // the lock for the other.
    TLockedMemberFile(const TLockedMemberFile&) = delete;
    TLockedMemberFile& operator=(const TLockedMemberFile&) = delete;

    // Reads from the descriptor's current position to the end of the file, so a second call would
    // return nothing. A short read is no error: the count bytes received are appended and the loop
    // goes on until read returns 0.
    QByteArray ReadAll()
    {
        QByteArray contents;
        char buffer[65536];
        for (;;) {
            const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
            if (count == 0)
                return contents;
            if (count < 0) {
                // A signal interrupted the read before it delivered data; nothing is lost by
                // asking again.
                if (errno == EINTR)
                    continue;
                Fail(errno);
            }
            contents.append(buffer, count);
        }
    }

    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // Marks the descriptor as closed, so that the destructor after Fail does not close a
        // number the system may have given to another file meanwhile.
        m_fd = -1;
    }

private:
    // Takes the error by value because Close may change errno before the message is built.
    [[noreturn]] void Fail(int error)
    {
        Close();
        throw velmoraException(
            QStringLiteral("Unable to open file %1, error code %2.").arg(Quoted(m_fileName), QString::number(error)));
    }

    QString m_fileName;
    int m_fd = -1;
};

// Called while another exception is already under way, so an error raised by Cancel is swallowed
// here. A table with no pending edit, for instance after a completed Post, is left alone.
void CancelPending(vdb::Table& table)
{
    if (!table.Editing())
        return;
    try {
        table.Cancel();
    } catch (...) {
        // The first failure is the one that travels.
    }
}

// Runs the edit of a row; on any failure the pending edit or insert is cancelled first.
template <typename Edit>
void Guarded(vdb::Table& table, Edit&& edit)
{
    const vbase::OnFailure cancel([&] { CancelPending(table); });
    edit();
}

// Entries stand at their code; code k is appended only at the list's next free code.
void AppendCodeListEntry(moxCodeList& list, int code, const QString& description)
{
    // Codes start at 0, so a list with MaxEntries of 100 takes codes 0 to 99 and refuses 100.
    if (code >= list.MaxEntries())
        throw velmoraException(QStringLiteral("Code list %1 has no room for %2.")
                                   .arg(Quoted(list.UserDefineablePrompt()), Quoted(description)));
    CodeListEntry entry;
    entry.code = code;
    entry.description = description;
    list.SetEntry(code, entry);
}

// Member class n is code n of the customer types; the codes up to it are given entries first.
int MemberClassCode(moxCodeList& customerTypes, int memberClass)
{
    // With three used entries (codes 0 to 2) and member class 5, this adds "Member Class 3",
    // "Member Class 4" and "Member Class 5". A class whose code is already in use adds nothing and
    // keeps the description it has.
    for (int code = customerTypes.UsedEntries(); code <= memberClass; ++code)
        AppendCodeListEntry(customerTypes, code, QStringLiteral("Member Class ") + QString::number(code));
    return memberClass;
}

// The customer numbers that stand in the registers a client's history is kept in.
QSet<int> CustomersWithHistory(vdb::Database& database)
{
    // InvoiceRegister stands here twice because an invoice row carries two customer numbers, and
    // either one counts as history.
    static const std::array<std::array<const char*, 2>, 8> Registers{{
        {"OrderHeadersRegister", "Customer Number"},
        {"QuoteHeadersRegister", "Customer Number"},
        {"GroupHeadersRegister", "Customer Number"},
        {"RoomBookRegister", "Customer Number"},
        {"SalesCreditHeadersRegister", "Customer Number"},
        {"DepositRegister", "Customer Number"},
        {"InvoiceRegister", "Invoice Customer Number"},
        {"InvoiceRegister", "Function Customer Number"},
    }};
    QSet<int> customers;
    vdb::Query query(database);
    for (const auto& [table, field] : Registers) {
        // The field names contain blanks and so need the double quotes. The alias gives the result
        // column one name, whichever field was asked for.
        query.SetSql(
            QStringLiteral("SELECT DISTINCT \"%1\" AS Number FROM %2").arg(QLatin1String(field), QLatin1String(table)));
        query.Open();
        for (; !query.Eof(); query.Next()) {
            const vbase::Variant number = query.Value(QStringLiteral("Number"));
            // Register rows without a customer are passed over; they say nothing about a client.
            if (!number.IsNullOrEmpty())
                customers.insert(static_cast<int>(number.AsInteger()));
        }
        query.Close();
    }
    return customers;
}

// Business behind the client: a register row, a non-zero balance, anything that blocks its void,
// or a logged contact.
bool HasHistory(TMainDatabase& module, const QSet<int>& withHistory, moxTable& client)
{
    const int number = client.FieldByName(CustomerNumber).AsInteger();
    if (withHistory.contains(number) || ClientHasBusiness(RequireCsFiles(), client))
        return true;
    vdb::Table contacts(module.db(), module.ClientContacts.TableName());
    contacts.Open();
    return contacts.Locate(CustomerNumber, number);
}

// Action "D": a client without history goes with its own rows; one with history stays, on hold,
// with its id marked so that the member is not found again.
void RemoveMember(TMainDatabase& module, const QString& memberId)
{
    moxTable& clients = module.Clients;
    if (!clients.Locate(ExternalId, memberId))
        return;
    if (ClientHasNoHistory(module, clients)) {
        DeleteClientWithOwnedRows(module, clients);
        return;
    }
    Guarded(clients, [&] {
        clients.Edit();
        vdb::Field& id = clients.FieldByName(ExternalId);
        // An id "1234" becomes "1234 REMOVED". A later name record for "1234" therefore finds no
        // client and inserts a new one, while the old row keeps its number and its history.
        id.SetAsString(id.AsString() + QStringLiteral(" REMOVED"));
        clients.FieldByName(AccountHold).SetAsBoolean(true);
        clients.Post();
    });
}

// The revision level is checked before the type, so a line of another revision changes nothing.
// RE03 and RE04 are accepted and ignored; a type outside the five known ones ends the run.
void ApplyLine(TMainDatabase& module, const QString& line, int membersPriceList)
{
    const TMemberRecordHeader header = ReadMemberRecordHeader(line);
    if (header.revisionLevel != QLatin1String("A"))
        throw velmoraException(QStringLiteral("Unable to handle revision level ") + Quoted(header.revisionLevel) +
                               QLatin1Char('.'));
    if (header.recordType == QLatin1String("RE01"))
        ImportNameRecord(module, line, membersPriceList);
    else if (header.recordType == QLatin1String("RE02"))
        ImportMiscRecord(module, line);
    else if (header.recordType == QLatin1String("RE99"))
        RemoveClientsWithoutHistory(module);
    else if (header.recordType != QLatin1String("RE03") && header.recordType != QLatin1String("RE04"))
        throw velmoraException(QStringLiteral("TALLIS: invalid record type ") + Quoted(header.recordType) +
                               QLatin1Char('.'));
}

// Holds the one display factory, shared by SetImportProgressDisplay, which replaces it, and
// ShowImportProgress, which calls it. It is empty until the first is called.
vclients::ImportProgressDisplay& ProgressDisplay()
{
    static vclients::ImportProgressDisplay display;
    return display;
}

// A run without a display: nothing shown, never stopped.
class UnseenImportProgress final : public vclients::ImportProgress {
public:
    void Start(int) override {}
    void LineApplied() override {}
    bool StopRequested() const override { return false; }
};

std::unique_ptr<vclients::ImportProgress> ShowImportProgress(const QString& fileName)
{
    std::unique_ptr<vclients::ImportProgress> progress;
    if (ProgressDisplay())
        progress = ProgressDisplay()(fileName);
    // Covers both cases, no factory set and a factory that returned null, so that callers can use
    // the result without a check.
    if (!progress)
        progress = std::make_unique<UnseenImportProgress>();
    return progress;
}

// Applies the lines in order; the reason of the failure that ended the run, none after the last line.
std::optional<QString> ApplyLines(TMainDatabase& module, const std::vector<TMemberFileLine>& lines,
                                  int membersPriceList, vclients::ImportProgress& progress)
{
    for (const TMemberFileLine& line : lines) {
        try {
            // One transaction per line: Commit is reached only if ApplyLine raised nothing, so a
            // line that fails halfway, say after its phone rows, does not keep a part of its
            // changes.
            vdb::Transaction transaction(module.db());
            ApplyLine(module, line.text, membersPriceList);
            transaction.Commit();
        } catch (const std::exception& error) {
            return QStringLiteral("Line %1: %2").arg(QString::number(line.number), QString::fromUtf8(error.what()));
        }
        progress.LineApplied();
        // Asked after the commit, so the line just applied stays. A stop requested during the last
        // line still counts as a halt, and the file is then kept.
        if (progress.StopRequested())
            return QStringLiteral("User halted import.");
    }
    return std::nullopt;
}

} // namespace

// Returns the code of the description, appending it at the next free code if the list lacks it.
// With four used entries, a new description gets code 4. Raises velmoraException when the list is
// full.
int EnsureCodeListEntry(moxCodeList& list, const QString& description)
{
    const int code = list.IndexOfDescription(description);
    if (code >= 0)
        return code;
    const int next = list.UsedEntries();
    AppendCodeListEntry(list, next, description);
    return next;
}

// Queries all registers anew for this one client. For a walk over many clients, collect the set
// once, as RemoveClientsWithoutHistory does.
bool ClientHasNoHistory(TMainDatabase& module, moxTable& client)
{
    return !HasHistory(module, CustomersWithHistory(module.db()), client);
}

void DeleteClientWithOwnedRows(TMainDatabase& module, moxTable& client)
{
    // Read before anything is deleted, as the row is found again by this number in the second
    // table.
    const int number = client.FieldByName(CustomerNumber).AsInteger();
    {
        vdb::Transaction transaction(module.db());
        DeleteOwnedClientRows(RequireCsFiles(), client);
        // Through a table of its own: the central table's delete rule is the void check, which asks
        // the user.
        moxTable row(module.db(), module.Clients.TableName());
        row.Open();
        if (row.Locate(CustomerNumber, number))
            row.Delete();
        transaction.Commit();
    }
    // The row was deleted through another table object, so the central table has to read its rows
    // again to notice.
    module.Clients.Refresh();
}

// Works in two passes. The first only collects customer numbers, because deleting refreshes
// module.Clients, the very table being walked. The second looks each number up again and skips
// those no longer there. The register set is read once and serves the whole walk.
void RemoveClientsWithoutHistory(TMainDatabase& module)
{
    const QSet<int> withHistory = CustomersWithHistory(module.db());
    moxTable& clients = module.Clients;
    std::vector<int> doomed;
    for (clients.Last(); !clients.Bof(); clients.Prior()) {
        if (!HasHistory(module, withHistory, clients))
            doomed.push_back(clients.FieldByName(CustomerNumber).AsInteger());
    }
    for (const int number : doomed) {
        if (clients.Locate(CustomerNumber, number))
            DeleteClientWithOwnedRows(module, clients);
    }
}

void ImportNameRecord(TMainDatabase& module, const QString& line, int membersPriceList)
{
    const TMemberRecordHeader header = ReadMemberRecordHeader(line);
    if (header.remove) {
        RemoveMember(module, header.memberId);
        return;
    }
    const TMemberNameRecord member = ReadMemberNameRecord(line);
    moxTable& clients = module.Clients;
    // Decides between update and insert. An existing client keeps its customer number and price
    // list; only the name, address and contact below are overwritten.
    const bool found = clients.Locate(ExternalId, header.memberId);
    Guarded(clients, [&] {
        if (found) {
            clients.Edit();
        } else {
            clients.Insert();
            clients.FieldByName(ExternalId).SetAsString(header.memberId);
            // 0 lets the central rule draw a number no client has.
            const int number = MemberIdCustomerNumber(header.rawId);
            // The number derived from the member id is used if it is free. If it is 57 and another
            // client already has 57, the field gets 0 instead.
            const bool taken = number > 0 && module.IsValueUsedElsewhere(clients, CustomerNumber, number);
            clients.FieldByName(CustomerNumber).SetAsInteger(taken ? 0 : number);
            clients.FieldByName(QStringLiteral("Default Price List")).SetAsInteger(membersPriceList);
        }
        clients.FieldByName(QStringLiteral("Company Name")).SetAsString(member.companyName);
        clients.FieldByName(QStringLiteral("Address")).SetAsString(member.address);
        clients.FieldByName(QStringLiteral("Primary Contact Sal")).SetAsString(member.contact);
        clients.Post();
    });
}

void ImportMiscRecord(TMainDatabase& module, const QString& line)
{
    const TMemberRecordHeader header = ReadMemberRecordHeader(line);
    if (header.remove) {
        RemoveMember(module, header.memberId);
        return;
    }
    const TMemberMiscRecord member = ReadMemberMiscRecord(line);
    moxTable& clients = module.Clients;
    if (!clients.Locate(ExternalId, header.memberId))
        throw velmoraException(QStringLiteral("Unable to process MISC record before NAME record for new client ") +
                               header.rawId + QLatin1Char('.'));
    TCodeLists& lists = module.CodeLists();
    Guarded(clients, [&] {
        clients.Edit();
        // Phone rows belong to the client's transaction number, not to the customer number that
        // the registers and contacts use.
        const int owner = clients.FieldByName(TransactionNumber).AsInteger();
        for (std::size_t i = 0; i < MemberPhoneTypes.size(); ++i) {
            const int phoneType = EnsureCodeListEntry(lists.clPhoneTypes, QString::fromLatin1(MemberPhoneTypes[i]));
            // Guards nest here: a failing phone row has its own edit cancelled first, then the
            // outer guard cancels the client's edit. Phone rows already written are undone by the
            // transaction ApplyLines holds. An empty phone in the record removes the client's row
            // of that type.
            Guarded(module.PhoneNumbers,
                    [&] { UpsertImportPhone(module.PhoneNumbers, owner, phoneType, member.phones[i]); });
        }
        clients.FieldByName(QStringLiteral("User Key")).SetAsString(member.userKey);
        clients.FieldByName(QStringLiteral("Account Balance")).SetAsCurrency(member.balance);
        clients.FieldByName(AccountHold).SetAsBoolean(member.AccountHold());
        clients.FieldByName(QStringLiteral("Customer Type"))
            .SetAsInteger(MemberClassCode(lists.clCustomerType, member.memberClass));
        clients.Post();
    });
}

void ImportClientUpdates(int fileFormat, const QString& fileName)
{
    if (!QFileInfo::exists(fileName)) {
        vbase::Ask(QStringLiteral("File ") + Quoted(fileName) + QStringLiteral(" cannot be found."),
                   vbase::NoticeKind::Error, vbase::Choices::Ok);
        return;
    }
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    for (const QString& phoneType : ImportPhoneTypes)
        EnsureCodeListEntry(lists.clPhoneTypes, phoneType);
    if (fileFormat != 0)
        throw velmoraException(QStringLiteral("Unsupported import file format ") + Quoted(QString::number(fileFormat)) +
                               QLatin1Char('.'));
    const int membersPriceList = EnsureCodeListEntry(lists.clPriceList, QStringLiteral("Members"));

    const std::unique_ptr<vclients::ImportProgress> progress = ShowImportProgress(fileName);
    std::optional<QString> failure;
    {
        TLockedMemberFile file(fileName);
        const std::vector<TMemberFileLine> lines = MemberFileLines(DecodeMemberFile(file.ReadAll()));
        progress->Start(int(lines.size()));
        failure = ApplyLines(module, lines, membersPriceList, *progress);
    }
    // After a failure the file is kept, and a new run starts again at its first line. Name records
    // applied before then find their clients by id and update them instead of inserting them
    // twice.
    if (failure)
        vbase::ShowMessage(QStringLiteral("TALLIS Client import failed.\n\n") + *failure);
    else
        QFile::remove(fileName);
}

namespace vclients {

void SetImportProgressDisplay(ImportProgressDisplay display)
{
    ProgressDisplay() = std::move(display);
}

} // namespace vclients
