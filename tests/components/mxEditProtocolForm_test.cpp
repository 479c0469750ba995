/*
 * Puts bound editors of several kinds and one unbound check box on a single form, gives three of
 * the editors different message states and checks the label colours twice: on the labels
 * themselves, then in a picture of the form saved and read back. A local function does the set-up
 * the bound editors share and collects them, so that one loop can check their labels. States and
 * focus are set before the first check, because a label's colour follows both.
 */
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxNumericEdit.h"
#include "components/editors/mxTimeEdit.h"

#include "mxEditProtocolFixture.h"

#include <QTemporaryDir>

namespace editortest {
namespace {

using enum moxMessageStates;

// One editor of each kind on one form, bound to the first booking, as the form's picture shows it.
TEST_F(EditorTest, AFormWithEveryKindOfEditorShowsEachWithItsLabel)
{
    auto types = MakeCodeList(8, {{1, "Wedding"}, {2, "Corporate & Gala"}, {4, "Birthday"}});
    form->resize(420, 330);
    other->move(10, 296);
    std::vector<moxDataEditor*> editors;
    // The table goes in before the field, since a field name set without a table is dropped. The
    // editor comes back with its own type, so the caller can keep a concrete pointer.
    const auto place = [&](auto* editor, const char* field, const char* caption, QRect bounds) {
        editor->setGeometry(bounds);
        editor->show();
        editor->SetDataTable(table.get());
        editor->SetDataField(QString::fromLatin1(field));
        editor->SetEsLabelCaption(QString::fromLatin1(caption));
        editor->SetEsLabelVisible(true);
        editors.push_back(editor);
        return editor;
    };
    place(new moxEdit(form.get()), "Name", "Name", {10, 50, 190, 22});
    place(new moxIntIdEdit(form.get()), "Id", "Booking #", {220, 50, 90, 22});
    auto* guests = new moxNumericEdit(form.get());
    place(guests, "Guests", "Guests", {10, 110, 90, 22});
    auto* price = new moxNumericEdit(form.get());
    price->SetNumericType(moxNumericTypes::ntCurrency);
    place(price, "Price", "Price", {120, 110, 120, 22});
    auto* rate = new moxNumericEdit(form.get());
    rate->SetNumericType(moxNumericTypes::ntPercent);
    place(rate, "Service Rate", "Service", {260, 110, 90, 22});
    auto* date = place(new moxDateEdit(form.get()), "Function Date", "Function Date", {10, 170, 120, 22});
    place(new moxTimeEdit(form.get()), "Start Time", "Start", {150, 170, 90, 22});
    auto* type = new moxCTEdit(form.get());
    type->SetCodeList(types.get());
    place(type, "Function Type", "Function Type", {260, 170, 150, 24});
    auto* confirmed = new moxCheckBox(form.get());
    confirmed->SetCaption(QStringLiteral("Confirmed"));
    place(confirmed, "Confirmed", "Status", {10, 230, 120, 20});
    auto* pending = new moxCheckBox(form.get());
    pending->SetCaption(QStringLiteral("Deposit received"));
    pending->setGeometry(150, 230, 160, 20);
    pending->show();

    guests->SetMsgState(msWarn);
    date->SetMsgState(msError);
    // Focus raises price from msNone to msNormal, which gives the green label expected below;
    // guests and date keep their own states.
    price->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(price->hasFocus());

    for (moxDataEditor* editor : editors) {
        ASSERT_NE(editor->EsLabel(), nullptr);
        EXPECT_TRUE(editor->EsLabel()->isVisible());
    }
    EXPECT_EQ(LabelBackground(*guests->EsLabel()), QColor(255, 255, 0));
    EXPECT_EQ(LabelBackground(*date->EsLabel()), QColor(255, 0, 0));
    EXPECT_EQ(LabelBackground(*price->EsLabel()), QColor(0, 255, 0));

    // The form's picture, saved and read back, shows the labels in those colours.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("editors.png"));
    // PNG loses nothing, so the colours read back can be compared exactly.
    ASSERT_TRUE(form->grab().save(path));
    const QImage shown(path);
    ASSERT_FALSE(shown.isNull());
    const auto labelColour = [&](const moxDataEditor* editor) {
        // The point just inside the label's corner is expected to be background, not caption. It
        // is mapped to the form because the picture has the form's coordinates.
        return shown.pixelColor(editor->EsLabel()->mapTo(form.get(), QPoint(1, 1)));
    };
    EXPECT_EQ(labelColour(guests), QColor(255, 255, 0));
    EXPECT_EQ(labelColour(date), QColor(255, 0, 0));
    EXPECT_EQ(labelColour(price), QColor(0, 255, 0));
}

} // namespace
} // namespace editortest
