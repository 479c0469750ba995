/*
 * Two fixed-height panels for the foot of a form and the colouring of captions by message state.
 * The audit panel shows four fields of a table in read-only edits: it registers each edit as a
 * user of the table, and the table's callbacks bring every change of row or state back to
 * LoadEdit. Its event filter watches the focus of the edits and restyles the caption above the one
 * entered or left. The organizer panel draws just its frame and face.
 */
#include "components/mxLabels.h"

#include "components/mxTable.h"
#include "components/mxTypSup.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <exception>
#include <qdrawutil.h>

namespace {

constexpr int AuditPanelHeight = 44;
constexpr int OrganizerPanelHeight = 43;
// The captions fill the space above the edits: 18 less the caption height of 14 puts their top at
// 4.
constexpr int EditTop = 18;
constexpr int EditGap = 8;
constexpr int EditDefaultWidth = 121;
constexpr int EditDateWidth = 140;
// Leaves the panel's bevels clear below the edits.
constexpr int EditHeight = 21;
constexpr int CaptionHeight = 14;

} // namespace

// The background colour shows on a label that fills its own background, as AddCaption arranges for
// the audit captions.
void ApplyMessageStateStyle(QLabel& caption, moxMessageStates state)
{
    const moxMessageStateStyle& style = MessageStateStyles(state);
    QPalette colours = caption.palette();
    colours.setColor(QPalette::Window, style.background);
    colours.setColor(QPalette::WindowText, style.fontColour);
    caption.setPalette(colours);
    caption.setFont(style.font);
}

moxAuditPanel::moxAuditPanel(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(AuditPanelHeight);
    BuildControls();
}

moxAuditPanel::~moxAuditPanel()
{
    // Disconnected first, so that a table destroyed later cannot run the handler on entries that
    // are gone. Unbinding then takes back the callbacks, which hold this panel's address.
    disconnect(m_tableDestroyed);
    UnbindEdits();
}

void moxAuditPanel::BuildControls()
{
    // Each name is both the caption and the field that LoadEdit looks up, so rewording one changes
    // the field read.
    const std::array<std::pair<QString, int>, 4> layout = {{{QStringLiteral("Created By"), EditDefaultWidth},
                                                            {QStringLiteral("Created On"), EditDateWidth},
                                                            {QStringLiteral("Last Modified By"), EditDefaultWidth},
                                                            {QStringLiteral("Last Modified On"), EditDateWidth}}};
    // With the widths 121 and 140 and a gap of 8 the edits start at 4, 133, 281 and 410; they keep
    // these places whatever the panel's width.
    int left = 4;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        AuditEntry& entry = m_entries[i];
        entry.fieldName = layout[i].first;
        entry.edit = new QLineEdit(this);
        entry.edit->setReadOnly(true);
        // Out of the tab order, still entered by a click.
        entry.edit->setFocusPolicy(Qt::ClickFocus);
        entry.edit->setGeometry(left, EditTop, layout[i].second, EditHeight);
        entry.edit->installEventFilter(this);
        left += layout[i].second + EditGap;
    }
    for (AuditEntry& entry : m_entries)
        AddCaption(entry);
}

void moxAuditPanel::AddCaption(AuditEntry& entry)
{
    entry.caption = new QLabel(entry.fieldName, this);
    entry.caption->setAutoFillBackground(true);
    const QRect edit = entry.edit->geometry();
    entry.caption->setGeometry(edit.left(), edit.top() - CaptionHeight, edit.width(), CaptionHeight);
}

void moxAuditPanel::SetDataTable(moxTable* table)
{
    // Binding the same table again would register the edits twice.
    if (table == m_dataTable)
        return;
    // The old table is let go completely before m_dataTable changes, since UnbindEdits works on
    // the member.
    disconnect(m_tableDestroyed);
    UnbindEdits();
    m_dataTable = table;
    if (m_dataTable) {
        // Clearing the pointer here also keeps a later UnbindEdits from reaching into the
        // destroyed table.
        m_tableDestroyed = connect(m_dataTable, &QObject::destroyed, this, [this] {
            // The table is past unregistering its users by now.
            m_dataTable = nullptr;
            for (const AuditEntry& entry : m_entries)
                entry.edit->clear();
        });
        BindEdits();
    }
}

void moxAuditPanel::BindEdits()
{
    for (const AuditEntry& entry : m_entries) {
        // The callbacks refer to the entry itself, not to a copy, so the entries must stay in
        // place until UnbindEdits. The edit is the key under which they are registered and
        // removed.
        const auto reload = [this, &entry](moxTable&, bool&) { LoadEdit(entry); };
        // Read-only edits write nothing and never veto a post.
        m_dataTable->RegisterUser(entry.edit, reload, {}, reload, reload,
                                  [this, &entry](moxTable&) { LoadEdit(entry); }, {});
        LoadEdit(entry);
    }
}

void moxAuditPanel::UnbindEdits()
{
    if (!m_dataTable)
        return;
    for (const AuditEntry& entry : m_entries) {
        m_dataTable->UnregisterUser(entry.edit);
        entry.edit->clear();
    }
}

void moxAuditPanel::LoadEdit(const AuditEntry& entry)
{
    // The text stays empty for a closed table, a missing field or a null value, so nothing of the
    // previous row is left in the edit.
    QString text;
    try {
        if (m_dataTable && m_dataTable->Active()) {
            if (const vdb::Field* field = m_dataTable->FindFieldByName(entry.fieldName); field && !field->IsNull())
                text = field->AsString();
        }
    } catch (const std::exception&) {
        // A value that cannot be read shows empty.
        text.clear();
    }
    entry.edit->setText(text);
}

bool moxAuditPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // Another window or a pop-up taking the focus for a while neither enters nor leaves the edit.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return QWidget::eventFilter(watched, event);
        for (const AuditEntry& entry : m_entries) {
            if (entry.edit == watched)
                ApplyMessageStateStyle(*entry.caption, event->type() == QEvent::FocusIn ? moxMessageStates::msNormal
                                                                                        : moxMessageStates::msNone);
        }
    }
    // The filter just watches: the event goes on to the edit in every case.
    return QWidget::eventFilter(watched, event);
}

void moxAuditPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    qDrawShadePanel(&painter, rect(), palette(), true, 1);
    // The second frame lies 2 pixels inside the first on each side, hence 4 less in width and
    // height.
    Draw3DFrame(painter, 2, 2, width() - 4, height() - 4);
}

moxOrganizerPanel::moxOrganizerPanel(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(OrganizerPanelHeight);
}

void moxOrganizerPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QBrush face = palette().button();
    // Unlike the audit panel's frame, this one fills its inside, with the palette's button brush.
    qDrawWinPanel(&painter, rect(), palette(), true, &face);
}
