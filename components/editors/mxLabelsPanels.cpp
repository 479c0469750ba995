#include "components/editors/mxLabels.h"

#include "components/data/mxTable.h"
#include "components/forms/mxTypSup.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QResizeEvent>
#include <exception>
#include <qdrawutil.h>

namespace {

constexpr int AuditPanelHeight = 44;
constexpr int OrganizerPanelHeight = 43;
constexpr int EditLeft = 4;
constexpr int EditTop = 18;
constexpr int EditGap = 8;
constexpr int EditDefaultWidth = 121;
constexpr int EditDateWidth = 140;
// Leaves the panel's bevels clear below the edits.
constexpr int EditHeight = 21;
constexpr int CaptionHeight = 14;
// A wrapped row: its caption, its edit and the gap above the next caption.
constexpr int RowPitch = CaptionHeight + EditHeight + 4;

// A stamp of 0 is a record not posted yet, which has no date: it shows empty as in the date
// editors, not as 30 Dec 1899.
class moxAuditEdit final : public moxEdit {
public:
    using moxEdit::moxEdit;

    void LoadFromField() override
    {
        moxEdit::LoadFromField();
        try {
            const vdb::Field* field = BoundField();
            if (field && !field->IsNull() &&
                (field->DataType() == vdb::FieldType::DateTime || field->DataType() == vdb::FieldType::Date) &&
                field->AsDateTime() == 0)
                clear();
        } catch (const std::exception&) {
            // moxEdit has shown what it could read.
        }
    }
};

} // namespace

void ApplyMessageStateStyle(QLabel& caption, moxMessageStates state)
{
    const moxMessageStateStyle& style = MessageStateStyles(state);
    QPalette colours = caption.palette();
    colours.setColor(QPalette::Window, style.background);
    colours.setColor(QPalette::WindowText, style.fontColour);
    caption.setPalette(colours);
    caption.setFont(style.font);
}

moxAuditPanel::moxAuditPanel(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(AuditPanelHeight);
    BuildControls();
}

moxAuditPanel::~moxAuditPanel()
{
    disconnect(m_tableDestroyed);
}

void moxAuditPanel::BuildControls()
{
    const std::array<std::pair<QString, int>, 4> layout = {{{QStringLiteral("Created By"), EditDefaultWidth},
                                                            {QStringLiteral("Created On"), EditDateWidth},
                                                            {QStringLiteral("Last Modified By"), EditDefaultWidth},
                                                            {QStringLiteral("Last Modified On"), EditDateWidth}}};
    for (std::size_t i = 0; i < layout.size(); ++i) {
        AuditEntry& entry = m_entries[i];
        entry.fieldName = layout[i].first;
        entry.width = layout[i].second;
        entry.edit = new moxAuditEdit(this);
        entry.edit->setReadOnly(true);
        // Out of the tab order, still entered by a click.
        entry.edit->setFocusPolicy(Qt::ClickFocus);
        entry.edit->installEventFilter(this);
    }
    for (AuditEntry& entry : m_entries)
        AddCaption(entry);
    PlaceControls(m_entries.size());
}

void moxAuditPanel::AddCaption(AuditEntry& entry)
{
    entry.caption = new QLabel(entry.fieldName, this);
    entry.caption->setAutoFillBackground(true);
}

std::size_t moxAuditPanel::EntriesPerRow(int panelWidth) const
{
    // All four in one row where they fit; a narrow form (a note editor) would cut the last ones off,
    // so there they wrap, the who and the when of a stamp side by side while the two fit.
    return RowWidth(4) <= panelWidth ? 4 : RowWidth(2) <= panelWidth ? 2 : 1;
}

int moxAuditPanel::RowWidth(std::size_t count) const
{
    int right = EditLeft - EditGap;
    for (std::size_t i = 0; i < count; ++i)
        right += EditGap + m_entries[i].width;
    return right + EditLeft;
}

void moxAuditPanel::PlaceControls(std::size_t perRow)
{
    int left = EditLeft;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const AuditEntry& entry = m_entries[i];
        if (i % perRow == 0)
            left = EditLeft;
        const int top = EditTop + int(i / perRow) * RowPitch;
        entry.edit->setGeometry(left, top, entry.width, EditHeight);
        entry.caption->setGeometry(left, top - CaptionHeight, entry.width, CaptionHeight);
        left += entry.width + EditGap;
    }
}

int moxAuditPanel::RowCount(std::size_t perRow) const
{
    return int((m_entries.size() + perRow - 1) / perRow);
}

int moxAuditPanel::heightForWidth(int width) const
{
    return AuditPanelHeight + (RowCount(EntriesPerRow(width)) - 1) * RowPitch;
}

void moxAuditPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceControls(EntriesPerRow(width()));
    setFixedHeight(heightForWidth(width()));
}

void moxAuditPanel::SetDataTable(moxTable* table)
{
    if (table == m_dataTable)
        return;
    disconnect(m_tableDestroyed);
    m_dataTable = table;
    // An edit left unbound (a table without the field) must not go on showing the old record.
    ClearEdits();
    for (const AuditEntry& entry : m_entries) {
        entry.edit->SetDataTable(table);
        if (table)
            entry.edit->SetDataField(entry.fieldName);
    }
    if (m_dataTable) {
        m_tableDestroyed = connect(m_dataTable, &QObject::destroyed, this, [this] {
            // The edits have let go of the table by themselves.
            m_dataTable = nullptr;
            ClearEdits();
        });
    }
}

void moxAuditPanel::ClearEdits()
{
    for (const AuditEntry& entry : m_entries)
        entry.edit->clear();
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
    return QWidget::eventFilter(watched, event);
}

void moxAuditPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    qDrawShadePanel(&painter, rect(), palette(), true, 1);
    Draw3DFrame(painter, 2, 2, width() - 4, height() - 4);
}

moxOrganizerPanel::moxOrganizerPanel(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(OrganizerPanelHeight);
}

void moxOrganizerPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QBrush face = palette().button();
    qDrawWinPanel(&painter, rect(), palette(), true, &face);
}
