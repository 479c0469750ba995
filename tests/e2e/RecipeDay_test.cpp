// A kitchen's recipe on a new site, worked from the keyboard once each window is open: a unit, an
// ingredient costed in it, a recipe with an ingredient line and live costs, the close that asks,
// the recipe found again in its list and printed scaled to another yield.
#include "tests/e2e/MailCatcher.h"
#include "tests/e2e/Road.h"

#include "tests/support/PdfText.h"

#include <QDir>
#include <QFile>

// Named, so that its names stay apart from the other cases built into the same unit.
namespace e2e::kitchen {

struct Workstation {
    const char* locale;
    const char* decimal;    // what the user types between units and decimals
    const char* recipeCost; // how the recipe's cost shows
    const char* unitCost;   // how the ingredient's cost shows on its line
    const char* recipeCostWithSalt;
};

class RecipeDay : public Road, public ::testing::WithParamInterface<Workstation> {
protected:
    QString Locale() const override { return QString::fromLatin1(GetParam().locale); }
    // The site sends its e-mail to the catcher, plain, as a site on its own mail relay would.
    void PrepareSite(const QString& directory) override
    {
        QFile settings(QDir(directory).filePath(QStringLiteral("VELMORA.INI")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral("[EMail]\nEnabled=1\nType=0\nSMTP Host Name=127.0.0.1\nSMTP Port=%1\n"
                                      "SMTP Security=None\nSMTP Authentication=0\n"
                                      "Default From Address=kitchen@example.com\n")
                           .arg(m_mail.Port())
                           .toUtf8());
    }
    QString Decimal() const { return QString::fromLatin1(GetParam().decimal); }
    QString Shot(const QString& name) { return desk().Shot(QStringLiteral("recipe-%1-%2").arg(Locale(), name)); }
    void AddUnit();
    void AddIngredient(const QString& shortName, const QString& name, const QString& cost, const QString& stored);
    // Gives the saved recipe's title.
    QString StartRecipe();
    void AddIngredientLine(const QString& recipe);
    void DropFromThePicker(const QString& recipe);
    void CloseAskingFirst(const QString& recipe);
    QString FindInTheList();
    void PrintScaled(const QString& recipe);
    void EMailTheCard(const QString& recipe);
    void WaitForText(const QString& windowTitle, const QString& label, const QString& text);

    MailCatcher m_mail;
};

const QString kUnits = QStringLiteral("Units Of Measure List");
const QString kNewUnit = QStringLiteral("New Unit Of Measure");
const QString kIngredients = QStringLiteral("Ingredient List");
const QString kNewIngredient = QStringLiteral("New Ingredient");
const QString kRecipes = QStringLiteral("Recipe List");
const QString kNewRecipe = QStringLiteral("New Recipe");
const QString kLine = QStringLiteral("Recipe Ingredient Line");
const QString kRecipe = QStringLiteral("Recipe Country bread (Bread)");

void RecipeDay::WaitForText(const QString& windowTitle, const QString& label, const QString& text)
{
    desk().WaitUntil([&] { return desk().Field(windowTitle, label).Text() == text; },
                     QStringLiteral("\"%1\" showing %2 in %3").arg(label, text, windowTitle));
}

void RecipeDay::AddUnit()
{
    Open(QStringLiteral("Configuration"), {QStringLiteral("Units Of Measure")});
    desk().WaitForWindow(kUnits);
    desk().Key(QStringLiteral("Insert"));
    desk().WaitForWindow(kNewUnit);
    // The name has the focus; the kinds are picked by their first letter, as a desktop list does.
    desk().Type(QStringLiteral("kg"));
    desk().Key(QStringLiteral("Tab"));
    desk().Type(QStringLiteral("W"));
    desk().Key(QStringLiteral("Tab"));
    desk().Type(QStringLiteral("M"));
    desk().Key(QStringLiteral("Tab"));
    desk().Key(QStringLiteral("ctrl+a"));
    desk().Type(QStringLiteral("1"));
    desk().Key(QStringLiteral("Tab"));
    EXPECT_EQ(desk().Field(kNewUnit, QStringLiteral("Type Of Measure")).Text(), QStringLiteral("Weight"));
    EXPECT_EQ(desk().Field(kNewUnit, QStringLiteral("System Of Measure")).Text(), QStringLiteral("Metric"));
    desk().Key(QStringLiteral("ctrl+s"));
    WaitForRows(QStringLiteral("UnitsOfMeasure"), 1, QStringLiteral("\"Unit Name\" = 'kg' AND \"Base Units\" = 1"));
    const QString saved = QStringLiteral("Unit Of Measure kg");
    desk().WaitForWindow(saved);
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(saved);
    // A list closes by its F11, an editor by Escape too.
    desk().WaitForWindow(kUnits);
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(kUnits);
}

// The cost typed with the workstation's decimal separator; stored is its ten-thousandths.
void RecipeDay::AddIngredient(const QString& shortName, const QString& name, const QString& cost, const QString& stored)
{
    if (!desk().FindWindow(kIngredients))
        Open(QStringLiteral("Recipes"), {QStringLiteral("Ingredient List")});
    desk().WaitForWindow(kIngredients);
    desk().Key(QStringLiteral("Insert"));
    desk().WaitForWindow(kNewIngredient);
    desk().Type(shortName);
    desk().Key(QStringLiteral("Tab"));
    desk().Type(name);
    desk().Fill(kNewIngredient, QStringLiteral("Cost"), QString(cost).replace(QLatin1Char('.'), Decimal()));
    desk().Key(QStringLiteral("Tab"));
    desk().Key(QStringLiteral("ctrl+a"));
    desk().Type(QStringLiteral("1"));
    desk().Key(QStringLiteral("Tab"));
    desk().Type(QStringLiteral("k"));
    desk().Key(QStringLiteral("Tab"));
    EXPECT_EQ(desk().Field(kNewIngredient, QStringLiteral("Cost UOM")).Text(), QStringLiteral("kg"));
    Shot(QStringLiteral("01-ingredient-") + shortName);
    desk().Key(QStringLiteral("ctrl+s"));
    WaitForRows(QStringLiteral("Ingredients"), 1,
                QStringLiteral("\"Ingredient Short Name\" = '%1' AND \"Cost\" = %2 AND \"Costing UOM\" = 'kg'")
                    .arg(shortName, stored));
    const QString saved = QStringLiteral("Ingredient %1 (%2)").arg(name, shortName);
    desk().WaitForWindow(saved);
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(saved);
}

QString RecipeDay::StartRecipe()
{
    Open(QStringLiteral("Recipes"), {QStringLiteral("Recipe List")});
    desk().WaitForWindow(kRecipes);
    desk().Key(QStringLiteral("Insert"));
    desk().WaitForWindow(kNewRecipe);
    desk().Type(QStringLiteral("Bread"));
    desk().Fill(kNewRecipe, QStringLiteral("Title"), QStringLiteral("Country bread"));
    desk().Fill(kNewRecipe, QStringLiteral("Yeild (# Servings)"), QStringLiteral("10"));
    desk().Key(QStringLiteral("Tab"));
    Shot(QStringLiteral("02-recipe-summary"));
    desk().Key(QStringLiteral("ctrl+s"));
    WaitForRows(QStringLiteral("RecipeHeaders"), 1,
                QStringLiteral("\"Recipe Short Name\" = 'Bread' AND \"Yield Quantity\" = 10"));
    desk().WaitForWindow(kRecipe);
    return kRecipe;
}

void RecipeDay::AddIngredientLine(const QString& recipe)
{
    // F7 turns to the lines; Ctrl+Insert adds after the current one, asking which kind of line.
    desk().Key(QStringLiteral("F7"));
    desk().WaitForWidget(
        recipe, [](const Widget& w) { return w.data.contains("cells") && w.Focus(); },
        QStringLiteral("the focused lines grid"));
    desk().Key(QStringLiteral("ctrl+Insert"));
    desk().MenuPath({QStringLiteral("Ingredient Line")});
    desk().WaitForWindow(kLine);
    desk().Type(QStringLiteral("Flour"));
    desk().Key(QStringLiteral("Tab"));
    desk().Key(QStringLiteral("ctrl+a"));
    desk().Type(QStringLiteral("0") + Decimal() + QStringLiteral("5"));
    desk().Key(QStringLiteral("Tab"));
    desk().Type(QStringLiteral("kg"));
    desk().Key(QStringLiteral("Tab"));
    // The line costs itself from the ingredient as it is typed, in the site's money.
    WaitForText(kLine, QStringLiteral("Line Cost"), QString::fromUtf8(GetParam().recipeCost));
    EXPECT_EQ(desk().Field(kLine, QStringLiteral("Cost")).Text(), QString::fromUtf8(GetParam().unitCost));
    Shot(QStringLiteral("03-line"));
    desk().Key(QStringLiteral("ctrl+s"));
    WaitForRows(QStringLiteral("RecipeLines"), 1,
                QStringLiteral("\"Ingredient Short Name\" = 'Flour' AND \"Cost Extended\" = 12500"));
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(kLine);
    // The recipe's costs follow its line at once.
    desk().WaitForWindow(recipe);
    WaitForText(recipe, QStringLiteral("Total Recipe Cost"), QString::fromUtf8(GetParam().recipeCost));
    Shot(QStringLiteral("04-recipe-lines"));
    // Stored with the recipe when it is saved.
    desk().Key(QStringLiteral("ctrl+s"));
    WaitForRows(QStringLiteral("RecipeHeaders"), 1, QStringLiteral("\"Cost Total\" = 12500"));
}

// The picker comes up once the pointer is over the lines; an ingredient dropped on the lower edge
// of a line goes in below it, costed from the ingredient.
void RecipeDay::DropFromThePicker(const QString& recipe)
{
    const QString picker = QStringLiteral("Ingredient/Sub-Recipe Picker");
    const QRect line = NamedCell(recipe, QStringLiteral("iList"), 1, 1);
    desk().Click(line);
    desk().WaitForWindow(picker, false);
    desk().Drag(NamedCell(picker, QStringLiteral("IngredientList"), 2, 1).center(),
                QPoint(line.center().x(), line.bottom() - 2));
    WaitForRows(
        QStringLiteral("RecipeLines"), 1,
        QStringLiteral("\"Ingredient Short Name\" = 'Salt' AND \"Sequence Number\" > "
                       "(SELECT \"Sequence Number\" FROM RecipeLines WHERE \"Ingredient Short Name\" = 'Flour')"));
    // The press on the picker took the activation; the user comes back to the recipe.
    desk().WaitForWindow(recipe, false);
    desk().Click(NamedCell(recipe, QStringLiteral("iList"), 2, 2));
    desk().Type(QStringLiteral("0") + Decimal() + QStringLiteral("02"));
    // Return stores the quantity and moves on to the unit.
    desk().Key(QStringLiteral("Return"));
    WaitForRows(QStringLiteral("RecipeLines"), 1,
                QStringLiteral("\"Ingredient Short Name\" = 'Salt' AND \"Use Quantity\" = 0.02"));
    // In a text cell Return stands for Left; Up leaves the cell with what it holds.
    desk().Type(QStringLiteral("kg"));
    desk().Key(QStringLiteral("Up"));
    // 0.5 kg of flour at 2.50 and 0.02 kg of salt at 1.00.
    WaitForText(recipe, QStringLiteral("Total Recipe Cost"), QString::fromUtf8(GetParam().recipeCostWithSalt));
    Shot(QStringLiteral("04-dropped"));
    desk().Key(QStringLiteral("ctrl+s"));
    WaitForRows(QStringLiteral("RecipeHeaders"), 1, QStringLiteral("\"Cost Total\" = 12700"));
}

// The frame's close after typing asks first; Cancel keeps the typing, and Yes saves it.
void RecipeDay::CloseAskingFirst(const QString& recipe)
{
    desk().Key(QStringLiteral("shift+F7"));
    desk().Fill(recipe, QStringLiteral("Title"), QStringLiteral("Country bread loaf"));
    desk().Key(QStringLiteral("alt+F4"));
    Reply(QStringLiteral("Save the changes to "), QStringLiteral("Cancel"));
    desk().WaitForWindow(recipe);
    EXPECT_EQ(desk().Field(recipe, QStringLiteral("Title")).Text(), QStringLiteral("Country bread loaf"));
    desk().Key(QStringLiteral("Escape"));
    Reply(QStringLiteral("Save the changes to "), QStringLiteral("Yes"));
    desk().WaitWindowGone(recipe);
    WaitForRows(QStringLiteral("RecipeHeaders"), 1, QStringLiteral("\"Title\" = 'Country bread loaf'"));
}

// Typed into the list's search, the recipe is opened by Return.
QString RecipeDay::FindInTheList()
{
    desk().WaitForWindow(kRecipes);
    desk().Fill(kRecipes, QStringLiteral("Search For Recipe Short Name"), QStringLiteral("Bre"));
    desk().Key(QStringLiteral("Tab"));
    desk().WaitForWidget(
        kRecipes, [](const Widget& w) { return w.data.contains("cells") && w.Focus(); },
        QStringLiteral("the focused recipe grid"));
    Shot(QStringLiteral("05-found"));
    desk().Key(QStringLiteral("Return"));
    const QString reopened = QStringLiteral("Recipe Country bread loaf (Bread)");
    desk().WaitForWindow(reopened);
    EXPECT_EQ(desk().Field(reopened, QStringLiteral("Yeild (# Servings)")).Text(), QStringLiteral("10"));
    return reopened;
}

// Twice the yield: the card prints the flour doubled and the scaled cost.
void RecipeDay::PrintScaled(const QString& recipe)
{
    Tool(recipe, QStringLiteral("Print"));
    desk().MenuPath({QStringLiteral("Scaled Recipe")});
    const QString scale = QStringLiteral("Print Scaled Recipe");
    desk().WaitForWindow(scale);
    desk().Fill(scale, QStringLiteral("Scale To"), QStringLiteral("20"));
    desk().Key(QStringLiteral("Tab"));
    Shot(QStringLiteral("06-scale"));
    desk().Key(QStringLiteral("F4"));
    const QString report = QStringLiteral("Report");
    desk().WaitForWindow(report);
    desk().Click(desk().Button(report, QStringLiteral("Print")));
    const QString dialog = QStringLiteral("Print");
    desk().WaitForWindow(dialog);
    const QString pdf = QDir(desk().Home()).filePath(QStringLiteral("recipe.pdf"));
    desk().Fill(dialog, QStringLiteral("Output file"), pdf);
    desk().Click(desk().Button(dialog, QStringLiteral("Print")));
    desk().WaitWindowGone(dialog);
    QString text;
    desk().WaitUntil(
        [&] {
            // Compatibility forms fold the fonts' ligatures ("fl") back into letters.
            text = vtest::PdfText(pdf).normalized(QString::NormalizationForm_KC);
            return !text.isEmpty();
        },
        QStringLiteral("the scaled recipe printed to %1").arg(pdf));
    for (const QString& printed :
         {QStringLiteral("Country bread loaf"), QStringLiteral("Scaled To"), QStringLiteral("20 servings"),
          QStringLiteral("Bread flour"), QStringLiteral("1 kg"), QString::fromUtf8(GetParam().unitCost)})
        EXPECT_TRUE(text.contains(printed)) << printed.toStdString() << " is not on the card:\n" << text.toStdString();
    desk().Click(desk().Button(report, QStringLiteral("Close")));
    desk().WaitWindowGone(report);
    desk().WaitForWindow(scale);
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(scale);
}

// The recipe card goes out from the report window's E-Mail as page images.
void RecipeDay::EMailTheCard(const QString& recipe)
{
    Tool(recipe, QStringLiteral("Print"));
    desk().MenuPath({QStringLiteral("Recipe")});
    const QString report = QStringLiteral("Report");
    desk().WaitForWindow(report);
    desk().Click(desk().Button(report, QStringLiteral("E-Mail")));
    const QString send = QStringLiteral("Send E-Mail");
    desk().WaitForWindow(send);
    desk().Fill(send, QStringLiteral("To"), QStringLiteral("chef@example.com"));
    desk().Fill(send, QStringLiteral("Subject"), QStringLiteral("Country bread"));
    Shot(QStringLiteral("07-send"));
    desk().Click(desk().Button(send, QStringLiteral("Send")));
    desk().WaitForWidget(
        send,
        [](const Widget& w) {
            return w.Name() == QLatin1String("StatusBar") && w.Text().contains(QLatin1String("COMPLETED"));
        },
        QStringLiteral("the send completed"));
    WaitForRows(QStringLiteral("EMailLog"), 1,
                QStringLiteral("\"To\" = 'chef@example.com' AND \"Subject\" = 'Country bread'"));
    const QList<vtest::SmtpTestServer::Received> received = m_mail.Messages();
    ASSERT_EQ(received.size(), 1);
    // The envelope as the server read it.
    EXPECT_EQ(received.first().EnvelopeFrom, QStringLiteral("<kitchen@example.com>"));
    EXPECT_EQ(received.first().Recipients, QStringList{QStringLiteral("<chef@example.com>")});
    const vtest::ParsedMail mail = vtest::ParsedMail::Parse(received.first().Data);
    ASSERT_FALSE(mail.Attachments.isEmpty());
    EXPECT_EQ(mail.Attachments.first().ContentType.left(10), QByteArray("image/jpeg"));
    Shot(QStringLiteral("08-sent"));
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(send);
    desk().Click(desk().Button(report, QStringLiteral("Close")));
    desk().WaitWindowGone(report);
}

TEST_P(RecipeDay, AUnitAnIngredientAndACostedRecipeSavedFoundAndPrintedScaled)
{
    AddUnit();
    AddIngredient(QStringLiteral("Flour"), QStringLiteral("Bread flour"), QStringLiteral("2.50"),
                  QStringLiteral("25000"));
    AddIngredient(QStringLiteral("Salt"), QStringLiteral("Sea salt"), QStringLiteral("1.00"), QStringLiteral("10000"));
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(kIngredients);
    const QString recipe = StartRecipe();
    AddIngredientLine(recipe);
    DropFromThePicker(recipe);
    CloseAskingFirst(recipe);
    const QString reopened = FindInTheList();
    PrintScaled(reopened);
    EMailTheCard(reopened);
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(reopened);
    EXPECT_EQ(SiteDatabase().Count(QStringLiteral("RecipeHeaders")), 1);
}

INSTANTIATE_TEST_SUITE_P(Locales, RecipeDay,
                         ::testing::Values(Workstation{"en_US.UTF-8", ".", "$1.25", "$2.50", "$1.27"},
                                           Workstation{"de_DE.UTF-8", ",", "$1,25", "$2,50", "$1,27"}),
                         [](const ::testing::TestParamInfo<Workstation>& w) {
                             std::string name = w.param.locale;
                             return name.substr(0, name.find('.'));
                         });

} // namespace e2e::kitchen
