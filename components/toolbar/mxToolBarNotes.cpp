/*
 * Turns the notes of a monitored record into a menu, a button picture and a coloured label.
 * SetMonitorTable registers callbacks on the monitored table; they lead to PrepareNotes, which
 * enables the button, or straight to RebuildNotesMenu, which recomputes menu, picture and label
 * together. Choosing an item reaches NoteMenuClick, which hands the editor a request and then
 * rebuilds the menu. The notes table's current row is shared state, so code here that may move it
 * puts it back.
 */
#include "components/toolbar/mxToolBar.h"

#include "components/data/mxPostItNotes.h"
#include "components/data/mxTable.h"
#include "components/data/mxTimeEditText.h"
#include "components/toolbar/mxToolBarLinks.h"
#include "platform/base/DateTime.h"
#include "platform/base/RegionalSettings.h"
#include "platform/ui/DisabledScope.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PopupMenu.h"

#include <QAction>
#include <QLabel>
#include <QLocale>

using T = moxToolBarButtonTypes;

namespace {

const QString OwnerTransactionNumber = QStringLiteral("Owner Transaction Number");

// The notes table's current row for the lifetime of the object, unless that note has gone.
class NotesPosition final {
public:
    explicit NotesPosition(moxTable& notes) : m_notes(notes), m_position(notes.GetBookmark()) {}
    ~NotesPosition()
    {
        // The bookmark is tested again because the note may have gone in the meantime; errors are
        // swallowed because an exception leaving a destructor ends the program.
        try {
            if (m_notes.BookmarkValid(m_position))
                m_notes.GotoBookmark(m_position);
        } catch (...) {
        }
    }
    NotesPosition(const NotesPosition&) = delete;
    NotesPosition& operator=(const NotesPosition&) = delete;

private:
    moxTable& m_notes;
    vdb::Bookmark m_position;
};

// "d-MMM-yyyy " of a tickle date above 0, the time of a tickle time above 0 and a blank, then the
// subject ("Note" without one).
QString NoteItemText(const moxTable& notes)
{
    const vdb::Field& subject = notes.FieldByName(QStringLiteral("Subject"));
    // The text grows from right to left: subject, then the time in front of it, then the date. A
    // note for 5 March 2024 with neither time nor subject gives "5-Mar-2024 Note".
    QString text = subject.IsNull() ? QStringLiteral("Note") : subject.AsString();
    const vdb::Field& time = notes.FieldByName(QStringLiteral("Tickle Time"));
    if (!time.IsNull() && time.AsDateTime() > 0)
        text = FormatShortTime(time.AsDateTime(), vbase::Regional().dates) + QLatin1Char(' ') + text;
    const vbase::TDateTime date = notes.FieldByName(QStringLiteral("Tickle Date")).AsDateTime();
    // Month names as the grids' date cells write them.
    if (date > 0)
        text = QLocale::c().toString(vbase::ToQDate(date), QStringLiteral("d-MMM-yyyy ")) + text;
    return text;
}

} // namespace

void moxToolBar::SetMonitorTable(moxTable* table)
{
    // Returning here for the same table keeps the callbacks from being registered twice.
    if (table == m_monitorTable)
        return;
    if (m_monitorTable)
        m_monitorTable->UnregisterUser(this);
    // Otherwise the old table's destruction would clear a pointer that by then names another
    // table.
    disconnect(m_monitorDestroyed);
    m_monitorTable = table;
    if (!table) {
        SetShownButtons(m_shown - T::tbbNote);
        UpdateNoteLabel(moxToolBarPicture::NoteNone);
        return;
    }
    // QObject emits destroyed when the derived part of the table is already gone, so the pointer
    // is cleared without calling UnregisterUser.
    m_monitorDestroyed = connect(table, &QObject::destroyed, this, [this] {
        m_monitorTable = nullptr;
        SetShownButtons(m_shown - T::tbbNote);
        UpdateNoteLabel(moxToolBarPicture::NoteNone);
    });
    const auto rebuild = [this](moxTable&, bool&) { RebuildNotesMenu(); };
    table->RegisterUser(
        this, rebuild, {}, {}, {}, [this](moxTable&) { PrepareNotes(); }, [this](moxTable&) { RebuildNotesMenu(); });
    SetShownButtons(m_shown + T::tbbNote);
    // With an inactive table the button is visible but disabled until the PrepareNotes callback
    // runs.
    if (table->Active())
        PrepareNotes();
    else
        SetEnabledButtons(m_enabled - T::tbbNote);
}

void moxToolBar::PrepareNotes()
{
    if (!m_monitorTable || !m_monitorTable->GetDatabase())
        return;
    // Called for its effect alone; if it throws, the button is not enabled and the menu stays as
    // it was.
    NotesTable(*m_monitorTable->GetDatabase());
    SetEnabledButtons(m_enabled + T::tbbNote);
    RebuildNotesMenu();
}

void moxToolBar::RebuildNotesMenu()
{
    m_notesMenu->clear();
    QAction* newNote = m_notesMenu->AddItem(QStringLiteral("New Note"), PictureIndex(moxToolBarPicture::NoteNone));
    newNote->setData(-1);
    connect(newNote, &QAction::triggered, this, [this] { NoteMenuClick(-1); });

    moxToolBarPicture picture = moxToolBarPicture::NoteNone;
    vdb::Field* ownerNumber =
        m_monitorTable && m_monitorTable->Active() ? m_monitorTable->TransactionNumberField() : nullptr;
    // Without an active table and its number field the menu holds New Note alone and the picture
    // stays NoteNone.
    if (ownerNumber) {
        moxTable& notes = NotesTable(*m_monitorTable->GetDatabase());
        // Locals are destroyed in reverse, so the update scope ends before the row is restored.
        const NotesPosition position(notes);
        const moxUpdateScope suspended(notes);
        notes.Refresh();
        const int owner = ownerNumber->AsInteger();
        if (notes.Locate(OwnerTransactionNumber, owner)) {
            m_notesMenu->addSeparator();
            picture = moxToolBarPicture::NoteHave;
            const vbase::TDateTime today = vbase::Clock::Today();
            // The loop stops at the first row of another owner, so an owner's notes must lie next
            // to each other from the located row on; one after a foreign row would not be listed.
            for (; !notes.Eof() && notes.FieldByName(OwnerTransactionNumber).AsInteger() == owner; notes.Next()) {
                const vbase::TDateTime tickle = notes.FieldByName(QStringLiteral("Tickle Date")).AsDateTime();
                // Days are compared without the time. One note due today is enough to set
                // NoteToday for the button, and later notes do not turn it back.
                const bool dueToday = tickle > 0 && vbase::DateOf(tickle) == today;
                if (dueToday)
                    picture = moxToolBarPicture::NoteToday;
                const int tag = notes.TransactionNumberField()->AsInteger();
                QAction* item =
                    m_notesMenu->AddItem(NoteItemText(notes), PictureIndex(dueToday ? moxToolBarPicture::NoteToday
                                                                                    : moxToolBarPicture::NoteHave));
                item->setData(tag);
                // The tag is captured by value because the cursor has moved on by the time of the
                // click.
                connect(item, &QAction::triggered, this, [this, tag] { NoteMenuClick(tag); });
            }
        }
    }
    SetPicture(T::tbbNote, picture);
    UpdateNoteLabel(picture);
}

// The label is made when a note first needs it and deleted when there are none; in between only
// its text and colours change, red for a note due today and green otherwise.
void moxToolBar::UpdateNoteLabel(moxToolBarPicture picture)
{
    if (picture == moxToolBarPicture::NoteNone) {
        if (m_noteLabelAction) {
            removeAction(m_noteLabelAction);
            delete m_noteLabelAction; // and the label with it
            m_noteLabelAction = nullptr;
        }
        return;
    }
    if (!m_noteLabel) {
        auto* label = new QLabel(this);
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
        // Its own roles: a child of a tool bar would paint in the bar's button colours.
        label->setBackgroundRole(QPalette::Window);
        label->setForegroundRole(QPalette::WindowText);
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        m_noteLabel = label;
        m_noteLabelAction = addWidget(label);
    }
    const bool today = picture == moxToolBarPicture::NoteToday;
    m_noteLabel->setText(today ? QStringLiteral("       Read Note       ") : QStringLiteral("       Note       "));
    QPalette colours = m_noteLabel->palette();
    colours.setColor(QPalette::Window, today ? QColor(255, 0, 0) : QColor(0, 128, 0));
    colours.setColor(QPalette::WindowText, Qt::white);
    m_noteLabel->setPalette(colours);
}

void moxToolBar::NoteMenuClick(int tag)
{
    const moxNoteEditor editor = NoteEditor();
    if (!editor || !m_monitorTable || !m_monitorTable->Active() || !m_monitorTable->TransactionNumberField())
        return;
    try {
        moxTable& notes = NotesTable(*m_monitorTable->GetDatabase());
        {
            // This block ends before RebuildNotesMenu, so the row is back before the rebuild saves
            // it again.
            const NotesPosition position(notes);
            moxNoteEditRequest request;
            request.database = notes.GetDatabase();
            request.notesTableName = notes.TableName();
            // Here -1 stands for a new note; other tags are the transaction number of an existing
            // one.
            request.noteTransactionNumber = tag;
            request.ownerTransactionNumber = m_monitorTable->TransactionNumberField()->AsInteger();
            request.ownerTable = m_monitorTable->TableName();
            m_monitorTable->GetNoteDescription(request.ownerTransactionNumber, request.ownerDescription);
            request.returnForm = window();
            {
                const vui::DisabledScope disabled{this, m_controlPanel.data()};
                editor(request);
            }
            try {
                // A failure is ignored at this point; RebuildNotesMenu refreshes again, and an
                // error there reaches ShowError.
                notes.Refresh();
            } catch (...) {
            }
        }
        RebuildNotesMenu();
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}
