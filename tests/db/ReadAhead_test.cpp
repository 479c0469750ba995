#include "DbFixture.h"

namespace vdbtest {
namespace {

constexpr int Rows = 200;
constexpr int PageTop = 100; // the page shown: record numbers PageTop .. PageTop + PageSize - 1
constexpr int PageSize = 40;

QString PersonName(int id)
{
    return QStringLiteral("Name %1").arg(id * 10, 4, 10, QLatin1Char('0'));
}

// One row as a page shows it.
QString Shown(vdb::Table& table)
{
    return QStringLiteral("%1 %2 %3")
        .arg(table.FieldByName(QStringLiteral("Id")).AsString(), table.FieldByName(QStringLiteral("Name")).AsString(),
             table.FieldByName(QStringLiteral("Age")).AsString());
}

QStringList Page(vdb::Table& table, int top = PageTop)
{
    QStringList rows;
    for (int recNo = top; recNo < top + PageSize; ++recNo) {
        table.SetRecNo(recNo);
        rows << Shown(table);
    }
    return rows;
}

// A grid's cursor reading ahead on "by Name", over rows named in Id order.
template <typename Param = Storage>
class ReadAheadTestOn : public DbTestOn<Param> {
protected:
    void SetUp() override
    {
        DbTestOn<Param>::SetUp();
        if (this->IsSkipped())
            return;
        this->Db().EnsureTables({PeopleTable()});
        auto people = this->OpenTable(QStringLiteral("People.DB"));
        vdb::Transaction transaction(this->Db());
        for (int id = 1; id <= Rows; ++id)
            this->AddRow(*people, {{"Id", id}, {"Name", PersonName(id)}, {"Age", id % 90}});
        transaction.Commit();
        m_grid = std::make_unique<vdb::Table>(this->Db(), QStringLiteral("People.DB"));
        m_grid->SetIndexName(QStringLiteral("by Name"));
        m_grid->SetReadAhead(true);
        m_grid->Open();
    }

    // What a cursor reading every row afresh shows of the page.
    QStringList FreshPage()
    {
        auto fresh = this->OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name"));
        return Page(*fresh);
    }

    quint64 RoundTrips() { return this->Db().Storage().RoundTrips(); }

    std::unique_ptr<vdb::Table> m_grid;
};

using ReadAheadTest = ReadAheadTestOn<>;

// A page read after a move, anywhere in the table: the check of the change stamp and one read of
// the rows on a server, one statement on either storage, and the rows a fresh cursor shows.
TEST_P(ReadAheadTest, APageAfterAMoveIsOneReadOfItsRows)
{
    ASSERT_EQ(m_grid->RecordCount(), Rows);
    for (const int top : {1, PageTop, Rows - PageSize + 1, PageTop / 2}) {
        SCOPED_TRACE(top);
        m_grid->SetRecNo(top > PageTop ? 1 : Rows); // the move away
        vdb::WorkCounts counts;
        Db().SetWorkCounts(&counts);
        const quint64 before = RoundTrips();
        m_grid->Refresh();
        const QStringList shown = Page(*m_grid, top);
        const quint64 trips = RoundTrips() - before;
        Db().SetWorkCounts(nullptr);
        EXPECT_LE(trips, 2u);
        EXPECT_LE(counts.statements, 2u);
        auto fresh = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name"));
        EXPECT_EQ(shown, Page(*fresh, top));
    }

    // Painted again with nothing changed: the check alone.
    const quint64 before = RoundTrips();
    m_grid->Refresh();
    Page(*m_grid, PageTop / 2);
    EXPECT_LE(RoundTrips() - before, 1u);
}

enum class Change { AppendInside, EditInside, DeleteInside };

struct ChangeCase {
    const char* name;
    Change change;
    bool otherProgram;
};

void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

using ReadAheadChangeTest = ReadAheadTestOn<std::tuple<Storage, ChangeCase>>;

// A change to the rows of the page read ahead, by another cursor of this program or by another
// program: the next page after a Refresh shows it as a fresh cursor does.
TEST_P(ReadAheadChangeTest, TheNextPageShowsIt)
{
    const ChangeCase& c = Case();
    const QStringList before = Page(*m_grid);
    ASSERT_EQ(before, FreshPage());

    std::unique_ptr<vdb::Database> other = c.otherProgram ? OtherConnection() : nullptr;
    vdb::Table writer(c.otherProgram ? *other : Db(), QStringLiteral("People.DB"));
    writer.Open();
    switch (c.change) {
    case Change::AppendInside:
        AddRow(writer, {{"Id", Rows + 1}, {"Name", PersonName(PageTop + 10) + QStringLiteral("5")}, {"Age", 1}});
        break;
    case Change::EditInside:
        ASSERT_TRUE(writer.Locate(QStringLiteral("Id"), PageTop + 10));
        writer.Edit();
        writer.FieldByName(QStringLiteral("Age")).SetAsInteger(77);
        writer.Post();
        break;
    case Change::DeleteInside:
        ASSERT_TRUE(writer.Locate(QStringLiteral("Id"), PageTop + 10));
        writer.Delete();
        break;
    }
    if (!c.otherProgram && c.change == Change::EditInside) {
        // This program's write makes the rows read ahead stale at once, Refresh or not.
        m_grid->SetRecNo(PageTop + 10);
        EXPECT_EQ(m_grid->FieldByName(QStringLiteral("Age")).AsInteger(), 77);
    }
    m_grid->Refresh();
    const QStringList after = Page(*m_grid);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, FreshPage());
}

INSTANTIATE_TEST_SUITE_P(Storages, ReadAheadChangeTest,
                         ::testing::Combine(Storages(),
                                            ::testing::Values(ChangeCase{"appendByThis", Change::AppendInside, false},
                                                              ChangeCase{"editByThis", Change::EditInside, false},
                                                              ChangeCase{"deleteByThis", Change::DeleteInside, false},
                                                              ChangeCase{"appendByOther", Change::AppendInside, true},
                                                              ChangeCase{"editByOther", Change::EditInside, true},
                                                              ChangeCase{"deleteByOther", Change::DeleteInside, true})),
                         CaseName());

// Edit reads its row afresh, under the lock; a Cancel then goes on showing what the edit read, not
// the older row read ahead.
TEST_P(ReadAheadTest, EditAndCancelShowTheRowAsEditReadIt)
{
    Page(*m_grid);
    auto other = OtherConnection();
    vdb::Table theirs(*other, QStringLiteral("People.DB"));
    theirs.Open();
    ASSERT_TRUE(theirs.Locate(QStringLiteral("Id"), PageTop + 5));
    theirs.Edit();
    theirs.FieldByName(QStringLiteral("Age")).SetAsInteger(66);
    theirs.Post();

    m_grid->SetRecNo(PageTop + 5);
    ASSERT_EQ(m_grid->FieldByName(QStringLiteral("Id")).AsInteger(), PageTop + 5);
    m_grid->Edit();
    EXPECT_EQ(m_grid->FieldByName(QStringLiteral("Age")).AsInteger(), 66);
    m_grid->Cancel();
    EXPECT_EQ(m_grid->FieldByName(QStringLiteral("Age")).AsInteger(), 66);
}

// A walk that posts each row as it goes reads the rows ahead a window at a time, not once a row,
// and a second walk shows every row as posted, not as the first walk read it ahead.
TEST_P(ReadAheadTest, AWalkPostingAsItGoesReadsAheadOnceAWindow)
{
    auto walk = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name"));
    vdb::WorkCounts steps;
    int seen = 0;
    for (walk->First(); !walk->Eof(); ++seen) {
        walk->Edit();
        walk->FieldByName(QStringLiteral("Age")).SetAsInteger(walk->FieldByName(QStringLiteral("Id")).AsInteger() + 1);
        walk->Post();
        Db().SetWorkCounts(&steps);
        walk->Next();
        Db().SetWorkCounts(nullptr);
    }
    EXPECT_EQ(seen, Rows);
    EXPECT_LE(steps.statements, 6u) << "one read a window, each window larger";

    int id = 0;
    for (walk->First(); !walk->Eof(); walk->Next()) {
        ++id;
        ASSERT_EQ(walk->FieldByName(QStringLiteral("Id")).AsInteger(), id);
        EXPECT_EQ(walk->FieldByName(QStringLiteral("Age")).AsInteger(), id + 1);
    }
    EXPECT_EQ(id, Rows);
}

INSTANTIATE_TEST_SUITE_P(Storages, ReadAheadTest, Storages(), CaseName());

} // namespace
} // namespace vdbtest
