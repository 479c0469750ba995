// A user's own client report, made from the report window's New and designed from the keyboard:
// a field from the data tree, a label from the palette with its caption typed in the inspector,
// saved, previewed, a later change discarded by the close question, then printed.
#include "tests/e2e/Road.h"

// Named, so that its names stay apart from the other cases built into the same unit.
namespace e2e::design {

const QString kClientList = QStringLiteral("Customer List");
const QString kNewClient = QStringLiteral("New Customer");
const QString kReport = QStringLiteral("Report");
const QString kEditor = QStringLiteral("Clients Report Layout Definition");
const QString kDesigner = QStringLiteral("Clients Report");
const QString kPreview = QStringLiteral("Print Preview");
const QString kLayoutName = QStringLiteral("Phone list");

class ReportDesign : public Road, public ::testing::WithParamInterface<const char*> {
protected:
    QString Locale() const override { return QString::fromLatin1(GetParam()); }
    QString Shot(const QString& name) { return desk().Shot(QStringLiteral("design-%1-%2").arg(Locale(), name)); }

    void AddClient()
    {
        Open(QStringLiteral("Clients"), {QStringLiteral("Customer List")});
        Tool(kClientList, QStringLiteral("Insert/New"));
        desk().WaitForWindow(kNewClient);
        desk().Fill(kNewClient, QStringLiteral("Company Name"), QStringLiteral("Ames & Co"));
        desk().Fill(kNewClient, QStringLiteral("Number"), QStringLiteral("1001"));
        desk().Key(QStringLiteral("ctrl+s"));
        WaitForRows(QStringLiteral("ClientList"), 1, QStringLiteral("\"Company Name\" = 'Ames & Co'"));
        desk().WaitUntil([&] { return Active().Title() != kNewClient && Active().Title().contains("Ames"); },
                         QStringLiteral("the saved client's editor"));
        desk().Key(QStringLiteral("Escape"));
        desk().WaitForWindow(kClientList);
        desk().Key(QStringLiteral("F11"));
        desk().WaitWindowGone(kClientList);
    }

    std::optional<Widget> Focus() { return desk().Focused(); }

    // Tab until the focus is on the widget of that object name (the keyboard's way round a window).
    void TabTo(const QString& name, const QString& key = QStringLiteral("Tab"))
    {
        for (int press = 0; press < 40; ++press) {
            const auto focus = Focus();
            if (focus && focus->Name() == name)
                return;
            desk().Key(key);
        }
        desk().WaitUntil([&] { return Focus() && Focus()->Name() == name; },
                         QStringLiteral("the focus on \"%1\"").arg(name));
    }

    void WaitForFocusName(const QString& name)
    {
        desk().WaitUntil([&] { return Focus() && Focus()->Name() == name; },
                         QStringLiteral("the focus on \"%1\"").arg(name));
    }

    QString StoredLayout()
    {
        return SiteDatabase().Value(
            QStringLiteral("SELECT \"Report Layout\" FROM ReportLayouts WHERE \"Report Name\" = '%1'")
                .arg(kLayoutName));
    }
};

TEST_P(ReportDesign, ALayoutIsMadeDesignedByKeyboardSavedPreviewedAndPrinted)
{
    AddClient();
    Open(QStringLiteral("Reports"), {QStringLiteral("Clients"), QStringLiteral("Clients")});
    desk().WaitForWindow(kReport);
    desk().WaitUntil([&] { return Active().Title() == kReport && Focus().has_value(); },
                     QStringLiteral("the report window to have the keyboard"));

    // New: the layout editor on a layout of the class, its name first.
    desk().Key(QStringLiteral("alt+n"));
    desk().WaitForWindow(kEditor);
    WaitForFocusName(QStringLiteral("edtReportName"));
    desk().Type(kLayoutName);
    desk().Key(QStringLiteral("Tab"));
    desk().Type(QStringLiteral("Who to call"));
    Shot(QStringLiteral("01-layout-editor"));

    // Design stores the row and opens the designer, the data tree first.
    desk().Key(QStringLiteral("alt+e"));
    WaitForRows(QStringLiteral("ReportLayouts"), 1,
                QStringLiteral("\"Report Name\" = '%1' AND \"Report Class\" = 'Clients'").arg(kLayoutName));
    desk().WaitForWindow(kDesigner);
    WaitForFocusName(QStringLiteral("DataTree"));
    desk().Type(QStringLiteral("Company Name"));
    desk().Key(QStringLiteral("Return"));
    WaitForFocusName(QStringLiteral("DesignerCanvas"));
    for (int mm = 0; mm < 5; ++mm)
        desk().Key(QStringLiteral("Right"));

    // The palette's Label, armed by Space and placed by Return beside the field, then captioned.
    // Tab steps through the page's components, Ctrl+Tab leaves the page.
    desk().Key(QStringLiteral("ctrl+Tab"));
    TabTo(QStringLiteral("Label"));
    desk().Key(QStringLiteral("space"));
    WaitForFocusName(QStringLiteral("DesignerCanvas"));
    desk().Key(QStringLiteral("Return"));
    for (int mm = 0; mm < 70; ++mm)
        desk().Key(QStringLiteral("Right"));
    desk().Key(QStringLiteral("ctrl+Tab"));
    TabTo(QStringLiteral("Caption"));
    desk().Type(QStringLiteral("Call today"));
    desk().Key(QStringLiteral("Return"));
    desk().Key(QStringLiteral("ctrl+plus"));
    Shot(QStringLiteral("02-designer"));

    desk().Key(QStringLiteral("ctrl+s"));
    desk().WaitUntil([&] { return StoredLayout().contains(QStringLiteral("Call today")); },
                     QStringLiteral("the designed layout saved into its row"));
    const QString saved = StoredLayout();
    EXPECT_TRUE(saved.contains(QStringLiteral("\"Company Name\""))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("left = 70000"))) << "the label, 70 mm along";

    desk().Key(QStringLiteral("ctrl+F2"));
    desk().WaitForWindow(kPreview);
    Shot(QStringLiteral("03-preview"));
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(kPreview);

    // A change after the save, discarded by the close question: the row keeps the saved design.
    desk().WaitUntil([&] { return Active().Title() == kDesigner; }, QStringLiteral("the designer active again"));
    TabTo(QStringLiteral("DesignerCanvas"));
    desk().Key(QStringLiteral("Down"));
    desk().Key(QStringLiteral("Escape"));
    Answer(QStringLiteral("Save the changes to this layout?"), QStringLiteral("alt+n"));
    desk().WaitWindowGone(kDesigner);
    EXPECT_EQ(StoredLayout(), saved);

    // Back in the editor once it has the keyboard again; nothing changed, so Escape just closes.
    desk().WaitUntil([&] { return Active().Title() == kEditor && Focus().has_value(); },
                     QStringLiteral("the layout editor to have the keyboard"));
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(kEditor);

    // Printed from the report window on the new layout, the client on it.
    desk().WaitForWindow(kReport);
    desk().WaitUntil([&] { return desk().Field(kReport, QStringLiteral("Select Report")).Text() == kLayoutName; },
                     QStringLiteral("the new layout chosen"));
    const QString text = PrintReportToPdf(QStringLiteral("phones.pdf"));
    for (const QString& printed : {QStringLiteral("Ames & Co"), QStringLiteral("Call today")})
        EXPECT_TRUE(text.contains(printed)) << printed.toStdString() << " is not printed:\n" << text.toStdString();
    desk().WaitUntil([&] { return Active().Title() == kReport && Focus().has_value(); },
                     QStringLiteral("the report window to have the keyboard after printing"));
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(kReport);
}

// The blank layouts' list and the report manager, from the keyboard: a blank layout made from the
// list's Insert, renamed and given copies in the manager's grid (the rename reaching the row), then
// removed after the question.
TEST_P(ReportDesign, ABlankLayoutIsAddedRenamedInTheManagerAndRemoved)
{
    const QString list = QStringLiteral("Manage Blank Report Layouts");
    const QString editor = QStringLiteral("Blank Report Layout Definition");
    const QString manager = QStringLiteral("Report Manager");
    Open(QStringLiteral("Reports"), {QStringLiteral("Blank (Starting) Reports")});
    desk().WaitForWindow(list);
    desk().Key(QStringLiteral("Insert"));
    desk().WaitForWindow(editor);
    WaitForFocusName(QStringLiteral("edtReportName"));
    desk().Type(QStringLiteral("Fax cover"));
    desk().Key(QStringLiteral("ctrl+s"));
    WaitForRows(QStringLiteral("ReportLayouts"), 1,
                QStringLiteral("\"Report Class\" = 'Blank' AND \"Report Name\" = 'Fax cover'"));
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(editor);
    desk().WaitForWindow(list);
    Shot(QStringLiteral("04-blank-layouts"));
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(list);

    // The manager lists every class's layouts by class and name, in any letter case.
    const int row = SiteDatabase()
                        .Value(QStringLiteral("SELECT COUNT(*) FROM ReportLayouts WHERE lower(\"Report Class\") < "
                                              "'blank' OR (lower(\"Report Class\") = 'blank' AND "
                                              "lower(\"Report Name\") < 'fax cover')"))
                        .toInt();
    Open(QStringLiteral("Reports"), {manager});
    desk().WaitForWindow(manager);
    desk().WaitUntil([&] { return Focus() && Focus()->Name() == QLatin1String("LayoutGrid"); },
                     QStringLiteral("the manager's grid to have the keyboard"));
    // The grid counts its heading among its rows.
    const int first = Grid(manager).data.value("activeRow").toInt();
    for (int down = 0; down < row; ++down)
        desk().Key(QStringLiteral("Down"));
    desk().WaitUntil([&] { return Grid(manager).data.value("activeRow").toInt() == first + row; },
                     QStringLiteral("the new layout's row active"));
    // From the class to the name's cell, typed over and ended by Tab.
    desk().Key(QStringLiteral("Right"));
    desk().Key(QStringLiteral("F2"));
    desk().Key(QStringLiteral("ctrl+a"));
    desk().Type(QStringLiteral("Fax sheet"));
    desk().Key(QStringLiteral("Tab"));
    WaitForRows(QStringLiteral("ReportLayouts"), 1,
                QStringLiteral("\"Report Name\" = 'Fax sheet' AND \"Unique Name\" = 'Blank:Fax sheet'"));
    // Tab ends the edit where it is; the arrow goes on to the copies.
    desk().Key(QStringLiteral("Right"));
    desk().Key(QStringLiteral("F2"));
    desk().Key(QStringLiteral("ctrl+a"));
    desk().Type(QStringLiteral("3"));
    desk().Key(QStringLiteral("Tab"));
    WaitForRows(QStringLiteral("ReportLayouts"), 1, QStringLiteral("\"Report Name\" = 'Fax sheet' AND \"Copies\" = 3"));
    Shot(QStringLiteral("05-report-manager"));
    Tool(manager, QStringLiteral("Void"));
    Answer(QStringLiteral("Remove report \"Fax sheet\"?"), QStringLiteral("Return"));
    WaitForRows(QStringLiteral("ReportLayouts"), 0, QStringLiteral("\"Report Name\" = 'Fax sheet'"));
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(manager);
}

INSTANTIATE_TEST_SUITE_P(Regions, ReportDesign, ::testing::Values("en_US.UTF-8", "de_DE.UTF-8"),
                         [](const ::testing::TestParamInfo<const char*>& region) {
                             return std::string(region.param).substr(0, 5);
                         });

} // namespace e2e::design
