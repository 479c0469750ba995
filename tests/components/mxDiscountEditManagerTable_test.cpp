/*
 * Runs the discount editor against a real Orders.DB table, so that loading, editing and saving go
 * through the table's own state changes. Bind opens the table and attaches the manager, table
 * first and then field; from there a scroll or reopening reloads the set from the current record's
 * blob. Edits go into the manager's in-memory set, and SaveDiscountSet carries them into the
 * field, leaving the post to the caller. The change notices, counted in m_notices, show when a
 * load or a save was announced.
 */
#include "components/editors/mxDiscountEditManager.h"
#include "mxTableTestSupport.h"

#include <memory>

using mxtabletest::TableTest;
using vbase::Currency;
using vbase::Variant;

namespace {

constexpr std::int32_t SiteCategory = 3;

// Orders.DB: a name to find rows by and the discount blob.
vdb::TableDef DiscountOrdersTable()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("Orders.DB");
    def.subsystem = QStringLiteral("tests");
    def.fields = {{QStringLiteral("Name"), vdb::FieldType::String, 20},
                  {QStringLiteral("Discounts"), vdb::FieldType::Blob}};
    return def;
}

TDiscountSet Defaults()
{
    TDiscountSet set;
    DefaultDiscountSet(set, SiteCategory);
    return set;
}

// The raw value counts ten-thousandths, so 100000 is 10 per cent and 25000 is 2.5.
TDiscountSet WithPercent(int category, std::int64_t raw)
{
    TDiscountSet set = Defaults();
    set.entries[std::size_t(category)].percent = Currency::FromRaw(raw);
    return set;
}

class DiscountEditManagerTest : public TableTest {
protected:
    std::vector<vdb::TableDef> Fixtures() const override { return {DiscountOrdersTable()}; }

    void AddOrder(const QString& name, const QByteArray& discounts)
    {
        AddRow(QStringLiteral("Orders.DB"),
               {{QStringLiteral("Name"), Variant(name)}, {QStringLiteral("Discounts"), Variant(discounts)}});
    }

    // The manager bound to an open Orders.DB, counting its change notices.
    void Bind()
    {
        m_orders = OpenTable(QStringLiteral("Orders.DB"));
        m_manager = std::make_unique<moxDiscountEditManager>(SiteCategory);
        m_manager->OnReCalcRequired = [this](QObject* sender) {
            // The handler compares against m_manager, so it can be attached only once the pointer
            // holds the new manager.
            EXPECT_EQ(sender, m_manager.get());
            ++m_notices;
        };
        m_manager->SetDataTable(m_orders.get());
        // The lower-case name must still find the field declared as "Discounts".
        m_manager->SetDataField(QStringLiteral("discounts"));
    }

    QByteArray StoredBlob() { return m_orders->FieldByName(QStringLiteral("Discounts")).AsBytes(); }

    // Declared before the manager and therefore destroyed after it, so the manager still has its
    // table while it goes away.
    std::unique_ptr<moxTable> m_orders;
    std::unique_ptr<moxDiscountEditManager> m_manager;
    int m_notices = 0;
};

TEST_F(DiscountEditManagerTest, FollowsTheCurrentRecordThroughAStablePointer)
{
    AddOrder(QStringLiteral("a"), WithPercent(4, 100000).ToBytes());
    AddOrder(QStringLiteral("b"), WithPercent(9, 50000).ToBytes());
    Bind();
    const TDiscountSet* set = m_manager->Discounts();
    EXPECT_EQ(m_manager->DataField(), QStringLiteral("discounts"));
    EXPECT_EQ(*set, WithPercent(4, 100000));
    // Attaching the table and then the field makes one notice in total, not one for each step.
    EXPECT_EQ(m_notices, 1);

    m_orders->Next();
    // The record's values change in place behind the same address, so a caller may keep the
    // pointer across scrolls.
    EXPECT_EQ(m_manager->Discounts(), set);
    EXPECT_EQ(m_manager->GetPercent(9), Currency::FromRaw(50000));
    EXPECT_EQ(m_manager->GetPercent(4), Currency());
    EXPECT_EQ(m_notices, 2);

    // Reopening puts the cursor back on the first record, so the 10 per cent of order "a" must be
    // loaded again.
    m_orders->Close();
    m_orders->Open();
    EXPECT_EQ(m_manager->GetPercent(4), Currency::FromRaw(100000));
}

TEST_F(DiscountEditManagerTest, AnEmptyOrShortBlobReadsOverTheDefaults)
{
    TDiscountSet stored = WithPercent(1, 70000);
    stored.entries[0].targetCategory = 0;
    // Twenty bytes hold all of entry 0 (16 bytes) and the low four bytes of entry 1's per cent.
    // 70000 fits in those four, and the missing high half comes from the defaults as zero, giving
    // 7 per cent.
    AddOrder(QStringLiteral("short"), stored.ToBytes().left(20));
    AddOrder(QStringLiteral("empty"), QByteArray());
    Bind();

    TDiscountSet expected = Defaults();
    expected.entries[0].targetCategory = 0;
    expected.entries[1].percent = Currency::FromRaw(70000);
    EXPECT_EQ(*m_manager->Discounts(), expected);
    // The set keeps the stored 0, as the comparison above shows; it is the accessor that turns it
    // into 1.
    EXPECT_EQ(m_manager->GetTargetCategory(0), 1);

    m_orders->Next();
    EXPECT_EQ(*m_manager->Discounts(), Defaults());
    EXPECT_EQ(m_manager->GetTargetCategory(TDiscountSet::FlatDiscount), SiteCategory);
    EXPECT_EQ(m_manager->GetTextLine(TDiscountSet::FlatDiscount), 1);
    EXPECT_EQ(m_manager->GetTargetCategory(200), 200);
    EXPECT_EQ(m_manager->Discounts()->texts[4], QStringLiteral("Less Discount"));
}

TEST_F(DiscountEditManagerTest, SavingWritesTheBlobOnlyWhenTheSetChanged)
{
    AddOrder(QStringLiteral("empty"), QByteArray());
    Bind();
    const int loads = m_notices;

    // With nothing changed the save must not put the table into edit or fill the empty blob, yet
    // it still sends its notice.
    m_manager->SaveDiscountSet();
    EXPECT_EQ(m_orders->State(), vdb::DataSetState::Browse);
    EXPECT_TRUE(StoredBlob().isEmpty());
    EXPECT_EQ(m_notices, loads + 1);

    m_manager->EditableDiscounts().entries[7].percent = Currency::FromRaw(25000);
    m_manager->SaveDiscountSet();
    // The save writes the field but does not post, so the record stays in edit until Post below.
    EXPECT_EQ(m_orders->State(), vdb::DataSetState::Edit);
    EXPECT_EQ(StoredBlob(), WithPercent(7, 25000).ToBytes());
    EXPECT_EQ(m_notices, loads + 2);

    m_orders->Post();
    m_orders->Close();
    m_orders->Open();
    EXPECT_EQ(m_manager->GetPercent(7), Currency::FromRaw(25000));
}

TEST_F(DiscountEditManagerTest, CancellingTheEditDropsTheChangeAtTheNextScroll)
{
    AddOrder(QStringLiteral("a"), QByteArray());
    Bind();
    m_manager->EditableDiscounts().flatAmount = Currency::FromRaw(990000);
    m_manager->SaveDiscountSet();
    m_orders->Cancel();
    // The cancel alone is not relied on to refresh the manager; moving to the first record reloads
    // the set from the unchanged blob.
    m_orders->First();
    EXPECT_EQ(m_manager->GetPercent(TDiscountSet::FlatDiscount), Currency());
}

TEST_F(DiscountEditManagerTest, AFieldTheOpenTableLacksIsRefused)
{
    Bind();
    m_manager->SetDataField(QStringLiteral("Missing"));
    // Refusal leaves the manager without a field and off the table's list of users, where -1 means
    // not found. Setting a valid name afterwards registers it again.
    EXPECT_TRUE(m_manager->DataField().isEmpty());
    EXPECT_EQ(m_orders->IndexOfUser(m_manager.get()), -1);

    m_manager->SetDataField(QStringLiteral("Discounts"));
    EXPECT_EQ(m_orders->IndexOfUser(m_manager.get()), 0);
    // Destroying the table must clear the manager's link to it, or the manager would keep a
    // dangling pointer.
    m_orders.reset();
    EXPECT_EQ(m_manager->DataTable(), nullptr);
    EXPECT_TRUE(m_manager->DataField().isEmpty());
}

TEST_F(DiscountEditManagerTest, SavingWithoutAnOpenTableOnlyNotifies)
{
    Bind();
    m_orders->Close();
    const int notices = m_notices;
    // Makes the set differ from what was loaded, so the save has something to write and must cope
    // with the closed table.
    m_manager->EditableDiscounts().entries[2].percent = Currency::FromRaw(1);
    m_manager->SaveDiscountSet();
    EXPECT_EQ(m_notices, notices + 1);
}

} // namespace
