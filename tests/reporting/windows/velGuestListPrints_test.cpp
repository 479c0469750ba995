/*
 * Prints the three guest list layouts for one seeded event and compares the printed texts with the
 * seating behind them. SetUp writes the order and its clients, then lets GuestSeating create the
 * list, tables, hosts and guests, and keeps the list's number in m_list. A test calls Print, which
 * works the report window and returns the printed document, and flattens that with Texts.
 * ExpectInOrder then checks reading order, while TablesFromRows supplies figures straight from the
 * database. The order of seeding matters: the list starts from the order, and parties can be
 * seated once their hosts and tables exist.
 */
#include "clients/engine/GuestSeating.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/ExportDevices.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"
#include "reporting/windows/velRepRegistration.h"
#include "tests/reporting/ReportWindowFixture.h"

#include <QComboBox>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using vbase::Variant;
using vclients::GuestSeating;
using vclients::HostStatus;

// Order 1207, the Spring Gala, seated by the seating service: the Smiths (three) at the head
// table, the Joneses (two) at table 2, the Browns on the wait list, Olsen cancelled.
class GuestListPrints : public vtest::ReportWindowTest {
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        // A skip or a fatal failure in the base SetUp merely returns from that call, so it is
        // checked before the module is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterReportingWindows();
        // The transaction number and the order number differ on purpose; StartList below is given
        // the order number.
        Add("OrderHeaders.DB", {{"Transaction Number", 5001},
                                {"Order Number", 1207},
                                {"Function Date", Variant::FromDateTime(vbase::EncodeDate(2024, 6, 1))},
                                {"Function Name", "Spring Gala"},
                                {"Expected Guest Total", 130}});
        // A client's name is stored as family name, first name and title, parted by backslashes.
        // The prints turn "Smith\John\Mr" into "Mr John Smith", and parts that are not there leave
        // no trace: "Jones\Mary" becomes "Mary Jones". Client and transaction share one number,
        // the one AddHost is given below.
        for (const auto& [number, name] : {std::pair{300, "Smith\\John\\Mr"}, std::pair{301, "Jones\\Mary"},
                                           std::pair{302, "Brown"}, std::pair{303, "Olsen\\Per"}})
            Add("ClientList.DB", {{"Transaction Number", number}, {"Customer Number", number}, {"Company Name", name}});
        m_list = GuestSeating::StartList(*m_module, 1207);
        // Stops before a seating service is built on a list that was not created.
        ASSERT_GT(m_list, 0);
        GuestSeating seating(*m_module, m_list);
        const int head = seating.AddTable();
        const int second = seating.AddTable();
        // Four and six seats make up the ten that the chart's heading must show.
        seating.ResizeTable(head, 4);
        seating.ResizeTable(second, 6);
        // The last argument is the size of the party with the host counted in: 3 gives John Smith
        // and two rows "Guest of Mr John Smith".
        const int smiths = seating.AddHost(HostStatus::Attending, 300, 3);
        const int joneses = seating.AddHost(HostStatus::Attending, 301, 2);
        seating.AddHost(HostStatus::WaitListed, 302, 2);
        seating.AddHost(HostStatus::Cancelled, 303, 1);
        // A party is named by one of its guests, not by its host's number, so the guest is looked
        // up first. Seating that guest seats the whole party, which is how five guests end up at
        // tables after two calls.
        ASSERT_TRUE(vclients::SeatAllowed(seating.SeatParty(FirstGuestOf(smiths), head)));
        ASSERT_TRUE(vclients::SeatAllowed(seating.SeatParty(FirstGuestOf(joneses), second)));
        ASSERT_TRUE(seating.Violations().isEmpty()) << seating.Violations().join("; ").toStdString();
    }

    // Appends one row through a table opened for this call alone, so nothing stays in edit between
    // rows. Values travel as Variant, which lets one helper fill numbers, dates and texts.
    void Add(const char* file, std::initializer_list<std::pair<const char*, Variant>> fields)
    {
        vdb::Table table(m_module->db(), QString::fromLatin1(file));
        table.Open();
        table.Append();
        for (const auto& [name, value] : fields)
            table.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
        table.Post();
    }

    // The host is entered as a guest of the own party too, and the lowest number is the guest that
    // was entered first.
    int FirstGuestOf(int host)
    {
        vdb::Query query(m_module->db());
        query.SetSql(QStringLiteral("SELECT MIN(\"Transaction Number\") AS first FROM \"GuestListGuests.DB\" "
                                    "WHERE \"Host Transaction Number\" = :Host"));
        query.SetParam(QStringLiteral("Host"), host);
        query.Open();
        return int(query.Value(QStringLiteral("first")).AsInteger());
    }

    // The figures of the rows: per table its description, seats and the guests sitting there.
    struct TableRow {
        QString description;
        int seats = 0;
        int assigned = 0;
        int seated = 0;
    };
    // The subquery counts the guest rows at a table instead of relying on the "Assigned Seats"
    // counter, so the two can be held against each other. It matches the list as well as the table
    // number, since a table number alone does not tell lists apart. Sorting by table number puts
    // the head table at index 0.
    std::vector<TableRow> TablesFromRows()
    {
        std::vector<TableRow> rows;
        vdb::Query query(m_module->db());
        query.SetSql(QStringLiteral(
            "SELECT t.\"Description\" AS description, t.\"Total Seats\" AS seats, t.\"Assigned Seats\" AS "
            "assigned, (SELECT COUNT(*) FROM \"GuestListGuests.DB\" g WHERE g.\"Owner Transaction Number\" = "
            "t.\"Owner Transaction Number\" AND g.\"Table Number\" = t.\"Table Number\") AS seated FROM \"GuestListTables.db\" t WHERE t.\"Owner Transaction "
            "Number\" = :List ORDER BY t.\"Table Number\""));
        query.SetParam(QStringLiteral("List"), m_list);
        query.Open();
        for (; !query.Eof(); query.Next())
            rows.push_back({query.Value(QStringLiteral("description")).AsString(),
                            int(query.Value(QStringLiteral("seats")).AsInteger()),
                            int(query.Value(QStringLiteral("assigned")).AsInteger()),
                            int(query.Value(QStringLiteral("seated")).AsInteger())});
        return rows;
    }

    // The list's layout printed as the editor's Print does, to the archive and to PDF.
    vrep::Document Print(const QString& layout)
    {
        vui::Form caller;
        velRSIOGuestLists report(&caller, false);
        report.TransactionNumber = m_list;
        RunInWindow(caller, report, [&](TmogGeneralReportForm& window) {
            const int index = window.cbxSelectReport->findText(layout);
            // findText gives -1 for an unknown layout. The ASSERT then leaves the lambda before
            // PrintClick, and Print itself carries on.
            ASSERT_GE(index, 0) << layout.toStdString();
            window.cbxSelectReport->setCurrentIndex(index);
            window.PrintClick();
        });
        const vrep::Document document = Printed();
        const QString pdf = m_dir.filePath(QStringLiteral("guests.pdf"));
        // The document already printed is rendered once more as PDF; the size check catches a file
        // with next to nothing in it.
        vrep::PdfDevice(pdf).Print(document);
        EXPECT_GT(QFileInfo(pdf).size(), 2000);
        // Copies the PDF only if the variable names an existing folder. QFile::copy does not
        // overwrite, so a file of that name already there stays as it is.
        if (const QString shots = qEnvironmentVariable("VELMORA_SHOTS_DIR"); !shots.isEmpty() && QDir(shots).exists())
            QFile::copy(pdf, QDir(shots).filePath(layout + QStringLiteral(".pdf")));
        return document;
    }

    // Checks that the expected texts occur in this order, with others allowed between them. Each
    // search starts behind the last hit, so a text expected twice needs two occurrences. With
    // printed texts A, B, C, the list A, C passes at 0 and 2. The list C, A finds C at 2, looks
    // for A from 3 and fails. A text not found leaves the position alone, so the rest is still
    // checked.
    static void ExpectInOrder(const QStringList& texts, const QStringList& expected)
    {
        qsizetype at = -1;
        for (const QString& text : expected) {
            const qsizetype found = texts.indexOf(text, at + 1);
            EXPECT_GT(found, at) << text.toStdString()
                                 << " not after its predecessor in: " << texts.join(" | ").toStdString();
            if (found > at)
                at = found;
        }
    }

    // Number of the seeded guest list, 0 until SetUp has started it.
    int m_list = 0;
};

// The chart prints each table with the figures its row holds and, under it, exactly the guests
// the rows seat there, by seat.
TEST_P(GuestListPrints, TheSeatingChartShowsEachTableWithTheGuestsItsRowsSeat)
{
    const QStringList texts = Texts(Print(QStringLiteral("Seating Chart")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Guest List For Order #1207 - Spring Gala")))
        << texts.join(" | ").toStdString();
    const std::vector<TableRow> tables = TablesFromRows();
    ASSERT_EQ(tables.size(), 2u);
    int seated = 0;
    for (const TableRow& table : tables) {
        SCOPED_TRACE(table.description.toStdString());
        EXPECT_EQ(table.assigned, table.seated) << "the counter equals its rows";
        // For the head table these are its description, 4, 3 and "3 guests seated"; for the second
        // its description, 6, 2 and "2 guests seated".
        ExpectInOrder(texts, {table.description, QString::number(table.seats), QString::number(table.assigned),
                              QStringLiteral("%1 guests seated").arg(table.seated)});
        seated += table.seated;
    }
    EXPECT_EQ(seated, 5);
    // The list's figures: two tables, ten seats, five assigned.
    ExpectInOrder(texts, {QStringLiteral("Spring Gala"), QStringLiteral("1207"), QStringLiteral("2"),
                          QStringLiteral("10"), QStringLiteral("5")});
    // The Smiths by seat at the head table, before the Joneses at table 2.
    ExpectInOrder(texts,
                  {tables[0].description, QStringLiteral("1"), QStringLiteral("Mr John Smith"), QStringLiteral("2"),
                   QStringLiteral("Guest of Mr John Smith"), tables[1].description, QStringLiteral("Mary Jones")});
    EXPECT_FALSE(texts.contains(QStringLiteral("Brown"))) << "a wait-listed guest holds no seat";
}

TEST_P(GuestListPrints, TheGuestListNamesTheAttendingGuestsAlphabeticallyWithTheirTables)
{
    const QStringList texts = Texts(Print(QStringLiteral("Guest List")));
    // The companion's label starts with G and so sorts before "Mary Jones". The figure that
    // follows a name is the table: 2 for the Joneses, 1 for the Smiths. The closing count of 5
    // takes in the two attending parties alone, 3 + 2.
    ExpectInOrder(texts, {QStringLiteral("Guest of Mary Jones"), QStringLiteral("2")});
    ExpectInOrder(texts, {QStringLiteral("Mary Jones"), QStringLiteral("Mr John Smith"), QStringLiteral("1"),
                          QStringLiteral("5 guests")});
    EXPECT_FALSE(texts.contains(QStringLiteral("Brown")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Per Olsen")));
}

// Each status's hosts with their own guests only, counted per status.
TEST_P(GuestListPrints, TheHostsPrintByStatusWithTheirGuests)
{
    const QStringList texts = Texts(Print(QStringLiteral("Hosts By Status")));
    // The guest counts are sums of party sizes: 3 + 2 for the attending hosts, 2 for the Browns. A
    // status without hosts still prints its heading and "0 hosts", and the word stays plural for a
    // single host.
    ExpectInOrder(texts, {QStringLiteral("Attending"),
                          QStringLiteral("Mary Jones"),
                          QStringLiteral("2"),
                          QStringLiteral("Guest of Mary Jones"),
                          QStringLiteral("Mr John Smith"),
                          QStringLiteral("3"),
                          QStringLiteral("Guest of Mr John Smith"),
                          QStringLiteral("2 hosts"),
                          QStringLiteral("5 guests"),
                          QStringLiteral("Wait List"),
                          QStringLiteral("Brown"),
                          QStringLiteral("99"),
                          QStringLiteral("Guest of Brown"),
                          QStringLiteral("1 hosts"),
                          QStringLiteral("2 guests"),
                          QStringLiteral("Cancellations"),
                          QStringLiteral("Per Olsen"),
                          QStringLiteral("1 hosts"),
                          QStringLiteral("No Shows"),
                          QStringLiteral("0 hosts")});
    // A party of three leaves two companions, and a higher count would mean that guests were
    // repeated under another host. Per Olsen came as a party of one, so the name appears as host
    // and as guest with no companion.
    EXPECT_EQ(texts.count(QStringLiteral("Guest of Mr John Smith")), 2) << texts.join(" | ").toStdString();
    EXPECT_EQ(texts.count(QStringLiteral("Mary Jones")), 2) << "the host and its first guest, once";
    EXPECT_EQ(texts.count(QStringLiteral("Per Olsen")), 2);
}

INSTANTIATE_TEST_SUITE_P(Storages, GuestListPrints, vtest::Storages(), vtest::CaseName());

} // namespace
