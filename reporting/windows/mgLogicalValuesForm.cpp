/*
 * Lets the user edit the two texts a logical field prints and the font they share.
 * EditLogicalValues loads the field into the form, shows it modally and copies the values back
 * only after OK, so a cancelled dialog leaves the field as it was. The edits hold the chosen font
 * themselves: they preview it, and it is read back from them.
 */
#include "reporting/windows/mgLogicalValuesForm.h"

#include "components/toolbar/mxToolBar.h"
#include "platform/report/TextFit.h"
#include "reporting/engine/mogCodedFields.h"

#include <QFontDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;

vrep::FontSpec SpecOf(const QFont& font)
{
    vrep::FontSpec spec;
    spec.family = font.family();
    // The size is held in hundredths of a point, so 10.5 pt becomes 1050 and fractions survive the
    // integer.
    spec.size = qRound(font.pointSizeF() * 100);
    spec.bold = font.bold();
    spec.italic = font.italic();
    spec.underline = font.underline();
    return spec;
}

} // namespace

TmogLogicalValuesForm::TmogLogicalValuesForm(QWidget* parent) : vui::Form(parent)
{
    setObjectName(QStringLiteral("mogLogicalValuesForm"));
    setWindowTitle(QStringLiteral("Text To Display For True & False Values"));
    SetKeyPreview(true);
    SetEscapeCancels(true);
    ChooseFont = [](QWidget* owner, const QFont& current) -> std::optional<QFont> {
        bool chosen = false;
        const QFont font = QFontDialog::getFont(&chosen, current, owner);
        // QFontDialog returns the initial font on cancel, so only the flag tells a cancelled
        // dialog from an unchanged choice.
        return chosen ? std::optional<QFont>(font) : std::nullopt;
    };

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbSave, T::tbbCancel, T::tbbClose, T::tbbStatus});
    edtTrueText = new QLineEdit(this);
    edtTrueText->setToolTip(QStringLiteral("What the field prints for a true value"));
    edtFalseText = new QLineEdit(this);
    edtFalseText->setToolTip(QStringLiteral("What the field prints for a false or empty value"));
    btnFont = new QToolButton(this);
    btnFont->setText(QStringLiteral("&Font"));
    btnFont->setAutoRaise(true);
    // A tool button takes focus by Tab alone unless told otherwise; this adds focus by click.
    btnFont->setFocusPolicy(Qt::StrongFocus);
    btnFont->setToolTip(QStringLiteral("The font of both texts"));

    auto* fields = new QFormLayout;
    fields->setContentsMargins(8, 8, 8, 8);
    fields->addRow(QStringLiteral("Text To Print If &True"), edtTrueText);
    fields->addRow(QStringLiteral("Text To Print If F&alse"), edtFalseText);
    fields->addRow(QString(), btnFont);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addLayout(fields, 1);
    setTabOrder(edtTrueText, edtFalseText);
    setTabOrder(edtFalseText, btnFont);
    resize(420, 150);

    ToolBar->OnSave = [this](moxToolBar&) { SetModalResult(vui::ModalResult::Ok); };
    ToolBar->OnClose = [this](moxToolBar&) { SetModalResult(vui::ModalResult::Ok); };
    ToolBar->OnCancel = [this](moxToolBar&) { SetModalResult(vui::ModalResult::Cancel); };
    connect(btnFont, &QToolButton::clicked, this, [this] { FontClick(); });
    ToolBar->Loaded();
}

// Starts from the True edit's font, and a cancelled choice changes neither edit. Setting both
// keeps them equal, which is why EditLogicalValues can read the font back from just one.
void TmogLogicalValuesForm::FontClick()
{
    if (const std::optional<QFont> font = ChooseFont(this, edtTrueText->font())) {
        edtTrueText->setFont(*font);
        edtFalseText->setFont(*font);
    }
}

bool EditLogicalValues(mogLogicalField& field, QWidget* parent)
{
    TmogLogicalValuesForm form(parent);
    const QFont font = vrep::ToQFont(field.Font());
    form.edtTrueText->setFont(font);
    form.edtFalseText->setFont(font);
    form.edtTrueText->setText(field.TrueText());
    form.edtFalseText->setText(field.FalseText());
    if (form.ShowModal() != vui::ModalResult::Ok)
        return false;
    // A new spec replaces the field's font as a whole; anything SpecOf does not fill in has its
    // default, not the field's former value.
    field.SetFont(SpecOf(form.edtTrueText->font()));
    field.SetTrueText(form.edtTrueText->text());
    field.SetFalseText(form.edtFalseText->text());
    return true;
}

#include "moc_mgLogicalValuesForm.cpp"
