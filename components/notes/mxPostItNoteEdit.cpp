/*
 * A modal window that edits one note record and settles it on closing. EditNote opens the note
 * table, finds or appends the record, shows the form and, however the showing ends, cancels what
 * is pending and closes the table. The toolbar's Save, Cancel and Void act on the record and then
 * call close(), which leads to FormClose, where an edit still pending is posted or, with errors,
 * discarded. The end of the file keeps one shared editor for the toolbars and the replaceable
 * print function, whose presence decides whether Print can be enabled.
 */
#include "components/notes/mxPostItNoteEdit.h"

#include "components/data/mxTable.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLabels.h"
#include "components/editors/mxTimeEdit.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "components/toolbar/mxToolBarLinks.h"
#include "components/toolbar/mxToolBarStatusBar.h"
#include "platform/ui/MessageBoxes.h"

#include <QAction>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

const QString Title = QStringLiteral("Stick-On Note");
const QString TransactionNumber = QStringLiteral("Transaction Number");
const QString NotAvailableYet = QStringLiteral("Not available yet");

moxNotePrinter& InstalledNotePrinter()
{
    // Made at the first call, so a printer can be installed at any point of start-up.
    static moxNotePrinter printer;
    return printer;
}

template <class Editor>
Editor* AddEditor(QWidget* parent, moxTable* table, const QString& field)
{
    auto* editor = new Editor(parent);
    // The field name without its blanks gives the object name: Tickle Date becomes edtTickleDate.
    editor->setObjectName(QStringLiteral("edt") + QString(field).remove(QLatin1Char(' ')));
    editor->SetDataTable(table);
    editor->SetDataField(field);
    editor->SetEsLabelCaption(field);
    editor->SetEsLabelVisible(true);
    return editor;
}

// The toolbars' editor. Left to the end of the run: a top-level window outlives every form whose
// notes it showed, and it holds no table between uses.
TPostItNoteEdit& ToolBarNoteEditor()
{
    // The pointer turns null if the window is ever deleted, and the next request then makes a new
    // one.
    static QPointer<TPostItNoteEdit> editor;
    if (!editor)
        editor = new TPostItNoteEdit;
    return *editor;
}

} // namespace

TPostItNoteEdit::TPostItNoteEdit(QWidget* parent) : vui::Form(parent)
{
    setObjectName(QStringLiteral("PostItNoteEdit"));
    setWindowTitle(Title);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);

    tblNote = new moxTable(this);
    tblNote->setObjectName(QStringLiteral("tblNote"));

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbPrint, T::tbbSpell, T::tbbSave, T::tbbCancel, T::tbbVoid, T::tbbClose, T::tbbStatus});
    // Print and Spell start disabled; UpdatePrint and the focus of the note text switch them on.
    ToolBar->SetEnabledButtons(moxToolBarButtonSet::All() - T::tbbPrint - T::tbbSpell);

    lblTitle = new moxTSLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->SetCaptionLines({Title});

    auto* fields = new QWidget(this);
    edtTickleDate = AddEditor<moxDateEdit>(fields, tblNote, QStringLiteral("Tickle Date"));
    edtTickleTime = AddEditor<moxTimeEdit>(fields, tblNote, QStringLiteral("Tickle Time"));
    edtSubject = AddEditor<moxEdit>(fields, tblNote, QStringLiteral("Subject"));
    edtNote = AddEditor<moxFormattedText>(fields, tblNote, QStringLiteral("Note"));
    edtNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edtTickleDate->setFixedWidth(std::max(100, edtTickleDate->FittingWidth()));
    edtTickleTime->setFixedWidth(80);

    // The editors' captions sit above them, outside the layout: their rows keep room for them.
    const int captionHeight = edtSubject->EsLabel()->sizeHint().height();
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(6, 0, 6, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(0);
    for (const int captionRow : {0, 2, 4})
        grid->setRowMinimumHeight(captionRow, captionHeight + 4);
    grid->addWidget(edtTickleDate, 1, 0);
    grid->addWidget(edtTickleTime, 1, 1);
    grid->addWidget(edtSubject, 3, 0, 1, 3);
    grid->addWidget(edtNote, 5, 0, 1, 3);
    // The empty third column takes the spare width, so the date and time stay at the left while
    // the subject and note, spanning all three, grow with the window.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(5, 1);

    AuditPanel = new moxAuditPanel(this);
    AuditPanel->SetDataTable(tblNote);
    MessageBar = new moxMessageBar(this);
    ToolBar->SetMessageBar(MessageBar);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar);
    layout->addWidget(lblTitle);
    layout->addWidget(fields, 1);
    layout->addWidget(AuditPanel);
    layout->addWidget(MessageBar);
    resize(ClientWidth, ClientHeight);
    setTabOrder(edtTickleDate, edtTickleTime);
    setTabOrder(edtTickleTime, edtSubject);
    setTabOrder(edtSubject, edtNote);

    edtSubject->OnValidate = [this](QObject*) { ValidateSubject(); };
    // Judged as it is typed, so that Save is offered as soon as there is a subject.
    connect(edtSubject, &QLineEdit::textChanged, this, [this] { edtSubject->Validate(); });
    // Lets eventFilter follow the focus of the note text, on which the Spell button depends.
    edtNote->installEventFilter(this);
    ToolBar->OnSave = [this](moxToolBar&) { Save(); };
    ToolBar->OnCancel = [this](moxToolBar&) { Cancel(); };
    ToolBar->OnVoid = [this](moxToolBar&) { Void(); };
    ToolBar->OnPrint = [this](moxToolBar&) { Print(); };
    OnShow = [this] { FormShow(); };
    OnClose = [this](vui::CloseAction& action) { FormClose(action); };

    ToolBar->Loaded();
    for (moxDataEditor* editor :
         std::initializer_list<moxDataEditor*>{edtTickleDate, edtTickleTime, edtSubject, edtNote})
        editor->Loaded();
    UpdatePrint();
}

TPostItNoteEdit::~TPostItNoteEdit()
{
    // The note text is a child and is deleted after this destructor has run, so it must stop
    // reporting its events here.
    edtNote->removeEventFilter(this);
}

void TPostItNoteEdit::SetOwnerDescription(const QString& text)
{
    lblTitle->SetCaptionLines({text});
}

void TPostItNoteEdit::EditNote(const moxNoteEditRequest& request)
{
    if (!request.database)
        throw std::logic_error("A note is edited in a database");
    // Opened before the closer exists: when opening fails, the error goes to the caller with no
    // record to settle.
    OpenNoteTable(*request.database, request.notesTableName);
    // Whatever ends the showing, nothing stays pending and the table is given back.
    struct NoteTableCloser {
        TPostItNoteEdit& editor;
        ~NoteTableCloser()
        {
            // Cancelled before the table closes. This also covers an exception from LoadNote,
            // which may already have appended a record.
            editor.CancelQuietly();
            editor.tblNote->Close();
        }
    } closer{*this};
    LoadNote(request);
    SetOwnerDescription(request.ownerDescription);
    ToolBar->SetReturnForm(request.returnForm);
    ShowModal();
}

void TPostItNoteEdit::OpenNoteTable(vdb::Database& database, const QString& tableName)
{
    // The database and the table name are changed on a closed table.
    tblNote->Close();
    tblNote->SetDatabase(&database);
    tblNote->SetTableName(tableName);
    tblNote->Open();
}

void TPostItNoteEdit::LoadNote(const moxNoteEditRequest& request)
{
    // With number 57 the stored note is shown if it is found; 0, or a 57 deleted meanwhile, falls
    // through to a new record.
    if (request.noteTransactionNumber > 0 && tblNote->Locate(TransactionNumber, request.noteTransactionNumber)) {
        tblNote->RefreshControls();
        return;
    }
    tblNote->Append();
    // The form has no editor for the two owner fields, so the link from the note to its owner must
    // be set here.
    tblNote->FieldByName(QStringLiteral("Owner Transaction Number")).SetAsInteger(request.ownerTransactionNumber);
    tblNote->FieldByName(QStringLiteral("Owner Table")).SetAsString(request.ownerTable);
    // Zero is the value for no tickle date.
    tblNote->FieldByName(QStringLiteral("Tickle Date")).SetAsDateTime(0);
    tblNote->RefreshControls();
}

void TPostItNoteEdit::FormShow()
{
    // The window is centred at its first showing; later ones keep the place the user gave it.
    if (!m_placed) {
        m_placed = true;
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    // The table was still closed when the constructor did this; now the record's state is known.
    UpdatePrint();
    // Spell waits until the note text is entered, and the focus goes to the date first.
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbSpell);
    edtTickleDate->setFocus(Qt::OtherFocusReason);
}

void TPostItNoteEdit::UpdatePrint()
{
    const bool available = static_cast<bool>(NotePrinter());
    // A new note cannot be printed before it is saved.
    const bool printable =
        available && tblNote->Active() && tblNote->State() != vdb::DataSetState::Insert && !tblNote->IsEmpty();
    const moxToolBarButtonSet enabled = ToolBar->EnabledButtons();
    ToolBar->SetEnabledButtons(printable ? enabled + T::tbbPrint : enabled - T::tbbPrint);
    ToolBar->ButtonAction(T::tbbPrint)
        ->setToolTip(available ? QString::fromLatin1(ButtonInfo(T::tbbPrint).caption) : NotAvailableYet);
}

void TPostItNoteEdit::ValidateSubject()
{
    // The error state matters beyond the caption: Save and FormClose store the note when the
    // toolbar counts no errors.
    edtSubject->SetMsgState(edtSubject->text().isEmpty() ? S::msError : S::msNormal);
}

bool TPostItNoteEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtNote) {
        if (event->type() == QEvent::FocusIn) {
            ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() + T::tbbSpell);
        } else if (event->type() == QEvent::FocusOut) {
            // Another window (the spelling dialog) or a pop-up taking the focus is no leaving.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbSpell);
        }
    }
    // The event is passed on in every case; the filter just switches the button.
    return vui::Form::eventFilter(watched, event);
}

void TPostItNoteEdit::PostOrDiscard()
{
    try {
        tblNote->Post();
    } catch (const std::exception&) {
        CancelQuietly();
    }
}

void TPostItNoteEdit::CancelQuietly()
{
    // Runs in the destructor of EditNote's closer too, where an escaping exception would end the
    // program.
    try {
        if (tblNote->Editing())
            tblNote->Cancel();
    } catch (const std::exception&) {
    }
}

void TPostItNoteEdit::Save()
{
    // With errors nothing is posted here, and the close that follows discards the record. After a
    // post the table is no longer editing.
    if (tblNote->Editing() && ToolBar->ErrorCount() <= 0)
        PostOrDiscard();
    close();
}

void TPostItNoteEdit::Cancel()
{
    // Must come before close(), because FormClose would post a pending record that has no errors.
    CancelQuietly();
    close();
}

void TPostItNoteEdit::Void()
{
    if (!vui::Confirm(QStringLiteral("Remove this note?"), vui::MessageButtons::YesNoCancel))
        return;
    try {
        // A new note exists nowhere but in the pending insert, so cancelling removes it; a stored
        // one first loses its pending changes and is then deleted.
        if (tblNote->State() == vdb::DataSetState::Insert) {
            tblNote->Cancel();
        } else {
            if (tblNote->Editing())
                tblNote->Cancel();
            tblNote->Delete();
        }
    } catch (const std::exception&) {
        // When the removal fails the form stays open on the note.
        return;
    }
    close();
}

void TPostItNoteEdit::Print()
{
    // Works on a copy, so the function stays alive while it runs even if another printer is
    // installed meanwhile.
    if (const moxNotePrinter printer = NotePrinter())
        printer(*this);
}

void TPostItNoteEdit::FormClose(vui::CloseAction& action)
{
    // What was typed into the focused editor belongs to the note too.
    try {
        // Comes before the tests below, since committing can start an edit or change the error
        // count.
        ToolBar->CommitActiveEditor();
    } catch (const std::exception&) {
    }
    if (tblNote->Editing()) {
        if (ToolBar->ErrorCount() > 0)
            CancelQuietly();
        else
            PostOrDiscard();
    }
    // Hidden rather than deleted: EditNote still uses the form after the showing, and the
    // toolbars' editor is shown again for the next note.
    action = vui::CloseAction::Hide;
}

void InstallPostItNoteEditor()
{
    // Installing makes no window; the first request does.
    SetNoteEditor([](const moxNoteEditRequest& request) { ToolBarNoteEditor().EditNote(request); });
}

void SetNotePrinter(moxNotePrinter printer)
{
    // An open editor takes notice at its next UpdatePrint, which runs at each showing. An empty
    // function disables Print again.
    InstalledNotePrinter() = std::move(printer);
}

const moxNotePrinter& NotePrinter()
{
    return InstalledNotePrinter();
}

#include "moc_mxPostItNoteEdit.cpp"
