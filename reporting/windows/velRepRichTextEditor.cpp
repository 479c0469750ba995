/*
 * Edits a letter's HTML in a modal-style dialog and writes it back on OK. The constructor loads
 * the text box from the letter, wires the toolbar actions to it and builds the field menu from the
 * report's pipelines and the system values. Menu picks go through InsertTag, which also ticks the
 * mail-merge box. The letter itself is touched only by Apply, which the OK button runs before
 * accept, so Cancel leaves the letter as it was.
 */
#include "reporting/windows/velRepRichTextEditor.h"

#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "reporting/engine/mogMerge.h"
#include "reporting/engine/moxRichTx.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QMenu>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The report is read only while the dialog is built, but the letter is kept by reference and has
// to outlive the dialog.
TRichTextEditor::TRichTextEditor(const vrep::Report& report, moxRichText& letter, QWidget* parent)
    : QDialog(parent), m_letter(letter)
{
    setObjectName(QStringLiteral("RichTextEditor"));
    setWindowTitle(QStringLiteral("Edit Rich Text"));
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QToolBar(this);
    layout->addWidget(tools);
    edtText = new QTextEdit(this);
    edtText->setAcceptRichText(true);
    edtText->setHtml(letter.Html());
    layout->addWidget(edtText, 1);

    auto* font = new QFontComboBox(tools);
    tools->addWidget(font);
    connect(font, &QFontComboBox::currentFontChanged, this,
            [this](const QFont& chosen) { edtText->setFontFamily(chosen.family()); });
    // Toggled fires on setChecked as well as on a click, so whoever sets one of these buttons from
    // code also runs its apply handler unless signals are blocked.
    const auto toggle = [this, tools](const QString& text, const QKeySequence& key, auto apply) {
        QAction* action = tools->addAction(text);
        action->setCheckable(true);
        action->setShortcut(key);
        connect(action, &QAction::toggled, this, apply);
        return action;
    };
    actBold = toggle(QStringLiteral("&Bold"), QKeySequence::Bold,
                     [this](bool on) { edtText->setFontWeight(on ? QFont::Bold : QFont::Normal); });
    actItalic =
        toggle(QStringLiteral("&Italic"), QKeySequence::Italic, [this](bool on) { edtText->setFontItalic(on); });
    actUnderline = toggle(QStringLiteral("&Underline"), QKeySequence::Underline,
                          [this](bool on) { edtText->setFontUnderline(on); });
    actColour = tools->addAction(QStringLiteral("Co&lour"), this, [this] {
        const QColor chosen = QColorDialog::getColor(edtText->textColor(), this);
        // Cancelling the colour dialog returns an invalid colour, which must not reach the text.
        if (chosen.isValid())
            SetColour(chosen);
    });
    tools->addSeparator();
    const std::pair<const char*, Qt::Alignment> alignments[] = {{"Left", Qt::AlignLeft},
                                                                {"Centre", Qt::AlignHCenter},
                                                                {"Right", Qt::AlignRight},
                                                                {"Justify", Qt::AlignJustify}};
    // Each lambda copies its alignment, because the array is gone once the constructor returns.
    for (const auto& [text, alignment] : alignments)
        tools->addAction(QString::fromLatin1(text), this, [this, alignment] { edtText->setAlignment(alignment); });
    tools->addAction(QStringLiteral("Bullets"), this,
                     [this] { edtText->textCursor().createList(QTextListFormat::ListDisc); });
    tools->addAction(QStringLiteral("Numbers"), this,
                     [this] { edtText->textCursor().createList(QTextListFormat::ListDecimal); });
    // Brings the buttons in line with the text under the cursor. Without the blockers, setChecked
    // would run the toggle handlers and write formatting back into the text while the user merely
    // moves the cursor. A weight below QFont::Bold, such as demi-bold, shows as not bold.
    connect(edtText, &QTextEdit::currentCharFormatChanged, this, [this](const QTextCharFormat& format) {
        const QSignalBlocker bold(actBold);
        const QSignalBlocker italic(actItalic);
        const QSignalBlocker underline(actUnderline);
        actBold->setChecked(format.fontWeight() >= QFont::Bold);
        actItalic->setChecked(format.fontItalic());
        actUnderline->setChecked(format.fontUnderline());
    });

    InsertFieldMenu = new QMenu(QStringLiteral("Insert Field"), this);
    for (const vrep::DataPipeline* pipeline : report.Pipelines()) {
        QMenu* fields = InsertFieldMenu->addMenu(pipeline->Name());
        // The fields are listed only from an open table; a pipeline whose table is closed keeps an
        // empty submenu.
        if (!pipeline->Table().Active())
            continue;
        for (int index = 0; index < pipeline->Table().FieldCount(); ++index) {
            const QString field = pipeline->Table().Fields(index).FieldName();
            // The finished tag text is captured by value, so a click does not depend on the
            // pipeline or on the loop's variables.
            fields->addAction(field, this, [this, tag = pipeline->Name() + QLatin1Char('.') + field] {
                InsertTag(QLatin1Char('<') + tag + QLatin1Char('>'));
            });
        }
    }
    QMenu* system = InsertFieldMenu->addMenu(QStringLiteral("System"));
    // The asterisk after the bracket sets a system value apart from a pipeline field.
    for (const QString& name : MergeSystemValueNames())
        system->addAction(name, this, [this, name] { InsertTag(QStringLiteral("<*") + name + QLatin1Char('>')); });
    auto* insert = new QToolButton(tools);
    insert->setText(QStringLiteral("Insert &Field"));
    insert->setMenu(InsertFieldMenu);
    insert->setPopupMode(QToolButton::InstantPopup);
    tools->addWidget(insert);

    chkMailMerge = new QCheckBox(QStringLiteral("&Mail merge"), this);
    chkMailMerge->setChecked(letter.MailMerge());
    layout->addWidget(chkMailMerge);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(720, 520);
}

// The cursor returned by textCursor is a copy, but it edits the same document. A selection is
// replaced by the tag, and the brackets go in as plain text, not as HTML.
void TRichTextEditor::InsertTag(const QString& tag)
{
    edtText->textCursor().insertText(tag);
    // A tag is only merged with mail merge on.
    chkMailMerge->setChecked(true);
}

void TRichTextEditor::SetColour(const QColor& colour)
{
    edtText->setTextColor(colour);
}

// Since tags were inserted as plain text, toHtml writes their brackets as escaped entities; code
// that reads the letter's HTML meets them in that form.
void TRichTextEditor::Apply()
{
    m_letter.SetHtml(edtText->toHtml());
    m_letter.SetMailMerge(chkMailMerge->isChecked());
}
