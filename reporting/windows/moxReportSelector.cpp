/*
 * Shows the fields of one table as sorted lines and lets the user put a limit on each. SetDataSet
 * points a private table at the given table's database and name, BuildList makes a descriptor for
 * each field it lists, and each line carries a plain pointer to its descriptor. The range kind
 * found by KindOf decides both the editor that opens and the wording of the line. A command
 * changes the descriptor first and then calls RefreshLine, which rewrites and re-sorts the line.
 * SaveLimits and LoadLimits carry the limits by field name, since the descriptors and field
 * pointers last only as long as the listing.
 */
#include "reporting/windows/moxReportSelector.h"

#include "components/editors/mxCheckList.h"
#include "components/data/mxCodeList.h"
#include "components/data/mxTable.h"
#include "platform/db/Database.h"
#include "platform/report/DisplayFormat.h"
#include "reporting/engine/mgCLModuleLink.h"
#include "reporting/windows/moxReportSelectorCodedRange.h"
#include "reporting/windows/moxReportSelectorCurrencyRange.h"
#include "reporting/windows/moxReportSelectorDateRange.h"
#include "reporting/windows/moxReportSelectorIdRange.h"
#include "reporting/windows/moxReportSelectorNumericRange.h"
#include "reporting/windows/moxReportSelectorPercentRange.h"
#include "reporting/windows/moxReportSelectorStringRange.h"
#include "reporting/windows/moxReportSelectorTimeRange.h"
#include "reporting/engine/velReportLimitsStream.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

constexpr int DescriptorRole = Qt::UserRole + 1;
// The leading space sorts before letters and digits, which is what puts the limited fields at the
// top of the list. DescriptorText also uses it as the dash between the two ends of a range.
const QString LimitedPrefix = QStringLiteral(" - ");
// An id limit at or above this reads as the last value on file.
constexpr qint32 LastIdValue = 2147483640;

// One runner serves every selector in the process. Being a local static, it is made on first use,
// so it does not depend on the order in which other statics start.
velReportSelector::EditorRunner& Runner()
{
    static velReportSelector::EditorRunner runner;
    return runner;
}

// True means the editor was accepted, and callers write nothing back from it otherwise. An empty
// runner tests false, which leads to the modal form.
bool RunEditor(vui::Form& editor)
{
    if (const velReportSelector::EditorRunner& runner = Runner())
        return runner(editor);
    return editor.ShowModal() == vui::ModalResult::Ok;
}

// Draws the line's tab-separated parts at tab stops 100 dialog units apart.
class TabStopDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        const QString text = plain.text;
        // The style draws the background, selection and focus with the text taken out. Left in,
        // the text would be painted twice, the first time without the tab stops.
        plain.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
        // A horizontal dialog unit is a quarter of the average character width, so 100 units are
        // 25 characters. Multiplying first keeps the fraction: a width of 7 gives 700 / 4 = 175
        // pixels, where 7 / 4 * 100 would give 100.
        const int tabStop = option.fontMetrics.averageCharWidth() * 100 / 4;
        painter->save();
        painter->setPen(
            option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        QTextOption textOption(Qt::AlignLeft | Qt::AlignVCenter);
        textOption.setTabStopDistance(tabStop);
        textOption.setWrapMode(QTextOption::NoWrap);
        painter->drawText(option.rect.adjusted(2, 0, -2, 0), text, textOption);
        painter->restore();
    }
};

// An empty string is an open end and takes the caller's wording for that; other text is put in
// quotes after the word.
QString QuotedOr(const vsel::LimitValue& value, const QString& open, const QString& word)
{
    const QString text = vsel::ValueOr<QString>(value);
    return text.isEmpty() ? open : word + QLatin1Char('"') + text + QLatin1Char('"');
}

// Words the lower end of a range. A null value reads as open for every kind; for ids, dates, times
// and percents a stored 0 does too, so id 0 gives "from First" and id 12 gives "from 12". Numeric
// and currency values are written out even when they are 0.
QString FromPart(quint8 kind, const vsel::LimitValue& from)
{
    const QString first = QStringLiteral("from First");
    const QString word = QStringLiteral("from ");
    if (vsel::IsNull(from))
        return first;
    switch (kind) {
    case rkString: return QuotedOr(from, first, word);
    case rkNumeric:
        return word + vrep::FormatNumber(QStringLiteral("%g"), vsel::ValueOr<vbase::Currency>(from).ToDouble());
    case rkId: {
        const qint32 id = vsel::ValueOr<qint32>(from);
        return id == 0 ? first : word + QString::number(id);
    }
    case rkDate:
    case rkDateTime:
    case rkTime: {
        const double days = vsel::ValueOr<vsel::LimitDate>(from).days;
        const QString pattern = kind == rkTime ? QStringLiteral("h:nn am/pm") : QStringLiteral("d-mmm-yyyy");
        return days == 0 ? first : word + vrep::FormatDateTime(pattern, days);
    }
    case rkPercent: {
        const vbase::Currency value = vsel::ValueOr<vbase::Currency>(from);
        return value == vbase::Currency() ? first
                                          : word + vrep::FormatNumber(QStringLiteral("%g"), value.ToDouble()) + '%';
    }
    default: return word + vrep::FormatCurrency(QStringLiteral("%m"), vsel::ValueOr<vbase::Currency>(from));
    }
}

QString ThruPart(quint8 kind, const vsel::LimitValue& thru, int fieldSize)
{
    const QString last = QStringLiteral("thru Last");
    const QString word = QStringLiteral("thru ");
    if (vsel::IsNull(thru))
        return last;
    switch (kind) {
    case rkString: {
        const QString text = vsel::ValueOr<QString>(thru);
        // A text of Z's that fills the whole field stands for the end of the file: with a field
        // size of 5, "ZZZZZ" and "zzzzz" both read as "thru Last", while "ZZZ" is shown in quotes.
        if (text.compare(QString(fieldSize, QLatin1Char('Z')), Qt::CaseInsensitive) == 0)
            return last;
        return QuotedOr(thru, last, word);
    }
    case rkNumeric:
        return word + vrep::FormatNumber(QStringLiteral("%g"), vsel::ValueOr<vbase::Currency>(thru).ToDouble());
    case rkId: {
        const qint32 id = vsel::ValueOr<qint32>(thru);
        return id >= LastIdValue ? last : word + QString::number(id);
    }
    case rkDate:
    case rkDateTime:
    case rkTime: {
        const double days = vsel::ValueOr<vsel::LimitDate>(thru).days;
        const QString pattern = kind == rkTime ? QStringLiteral("h:nn am/pm") : QStringLiteral("d-mmm-yyyy");
        return days == 0 ? last : word + vrep::FormatDateTime(pattern, days);
    }
    case rkPercent:
        return word + vrep::FormatNumber(QStringLiteral("%g"), vsel::ValueOr<vbase::Currency>(thru).ToDouble()) + '%';
    default: return word + vrep::FormatCurrency(QStringLiteral("%m"), vsel::ValueOr<vbase::Currency>(thru));
    }
}

// Boolean and coded limits do not come here, because SetEditLimits deals with them first. The
// editor has a Qt parent as well as the returned pointer; deleting it through the pointer also
// takes it out of the parent's children, so the pointer must not outlive the parent.
std::unique_ptr<TvelReportSelectorRange> MakeRangeEditor(quint8 kind, QWidget* parent)
{
    switch (kind) {
    case rkString: return std::make_unique<TvelReportSelectorStringRange>(parent);
    case rkDate:
    case rkDateTime: return std::make_unique<TvelReportSelectorDateRange>(parent);
    case rkTime: return std::make_unique<TvelReportSelectorTimeRange>(parent);
    case rkId: return std::make_unique<TvelReportSelectorIdRange>(parent);
    case rkPercent: return std::make_unique<TvelReportSelectorPercentRange>(parent);
    case rkCurrency: return std::make_unique<TvelReportSelectorCurrencyRange>(parent);
    default: return std::make_unique<TvelReportSelectorNumericRange>(parent);
    }
}

// The line texts compare without regard to case, as the sorted list box kept them.
bool LineBefore(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

} // namespace

velReportSelector::velReportSelector(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new TabStopDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
}

velReportSelector::~velReportSelector()
{
    // Members are destroyed before the QListWidget base, so without this the lines would for a
    // while point to descriptors already freed.
    ClearList();
}

void velReportSelector::SetEditorRunner(EditorRunner runner)
{
    Runner() = std::move(runner);
}

void velReportSelector::SetDataSet(moxTable* dataSet)
{
    // Tables are compared by database and name, not by object, so another table object on the same
    // table keeps the limits. The count matters because a null data set empties the list but
    // leaves the private table in place; setting the same table after that must list it again.
    if (m_privateTable && count() > 0 && dataSet && dataSet->GetDatabase() == m_privateTable->GetDatabase() &&
        dataSet->TableName().compare(m_privateTable->TableName(), Qt::CaseInsensitive) == 0)
        return;
    // This has to come before the private table is closed and renamed below, as the descriptors
    // point to that table's fields.
    ClearList();
    m_dataSet = dataSet;
    if (!dataSet)
        return;
    // The fields are read through a table of the selector's own, so listing them neither opens nor
    // closes the caller's table.
    if (!m_privateTable)
        m_privateTable = std::make_unique<moxTable>();
    m_privateTable->Close();
    m_privateTable->SetDatabase(dataSet->GetDatabase());
    m_privateTable->SetTableName(dataSet->TableName());
    BuildList();
}

// Whether an integer field is coded or an id is settled while listing, so a new coded-field table
// needs a new listing. SetPercentFieldTable only stores its table, so it counts from the next
// listing on and is best called before this or SetDataSet.
void velReportSelector::SetCodedFieldTable(moxTable* table)
{
    ClearList();
    m_codedFields = table;
    if (table)
        BuildList();
}

void velReportSelector::ClearList()
{
    // Lines go first, since they hold plain pointers to the descriptors freed next.
    clear();
    m_descriptors.clear();
}

// A missing or closed table lists nothing, so the field falls back to its plain kind. The private
// table must exist by now, because its name is half of the key.
bool velReportSelector::Listed(moxTable* table, const QString& fieldName) const
{
    if (!table || !table->Active())
        return false;
    return table->Locate(QStringLiteral("Table Name;Field Name"), {m_privateTable->TableName(), fieldName});
}

// The field type gives the kind, and the two side tables refine it. A SmallInt field found in the
// coded-field table is rkCoded and otherwise rkId; a Currency field found in the percent table is
// rkPercent and otherwise rkCurrency. Types not named here are treated as numbers.
quint8 velReportSelector::KindOf(const vdb::Field& field) const
{
    using enum vdb::FieldType;
    switch (field.DataType()) {
    case String: return rkString;
    case SmallInt:
    case Integer:
    case Word: return Listed(m_codedFields, field.FieldName()) ? rkCoded : rkId;
    case Boolean: return rkBoolean;
    case Date: return rkDate;
    case Time: return rkTime;
    case DateTime: return rkDateTime;
    case Currency: return Listed(m_percentFields, field.FieldName()) ? rkPercent : rkCurrency;
    default: return Listed(m_percentFields, field.FieldName()) ? rkPercent : rkNumeric;
    }
}

void velReportSelector::BuildList()
{
    if (!m_privateTable)
        return;
    // Only the lines are cleared here. Both callers run ClearList beforehand, which also empties
    // the descriptors; without that, old ones would pile up.
    clear();
    try {
        m_privateTable->Open();
        for (int i = 0; i < m_privateTable->FieldCount(); ++i) {
            vdb::Field& field = m_privateTable->Fields(i);
            // Blobs and raw bytes have no order that a range could use, so they get no line.
            if (field.IsBlob() || field.DataType() == vdb::FieldType::Bytes)
                continue;
            auto descriptor = std::make_unique<velRangeDescriptor>();
            descriptor->Field = &field;
            descriptor->RangeKind = KindOf(field);
            m_descriptors.push_back(std::move(descriptor));
            // The local pointer is empty after the move, so the descriptor is taken from the
            // vector. Later growth of the vector moves the owning pointers but not the
            // descriptors, so the address kept by the line stays good.
            AddLine(m_descriptors.back().get());
        }
    } catch (const std::exception&) {
        // What was listed stays listed.
    }
}

void velReportSelector::AddLine(velRangeDescriptor* descriptor)
{
    const QString text = DescriptorText(descriptor);
    int row = 0;
    // Stops at the first line that sorts after the new text, so a line with an equal text goes
    // below those already there.
    while (row < count() && !LineBefore(text, item(row)->text()))
        ++row;
    auto* line = new QListWidgetItem(text);
    // Stored as QObject*, the type that Descriptor asks the variant for before casting back.
    // Storing the derived pointer type would make the two ends differ.
    line->setData(DescriptorRole, QVariant::fromValue(static_cast<QObject*>(descriptor)));
    insertItem(row, line);
}

QString velReportSelector::LineText(int line) const
{
    const QListWidgetItem* entry = item(line);
    return entry ? entry->text() : QString();
}

// A row out of range gives nullptr, and that includes the -1 of currentRow() when nothing is
// selected. The menu commands rely on this.
velRangeDescriptor* velReportSelector::Descriptor(int line) const
{
    const QListWidgetItem* entry = item(line);
    return entry ? qobject_cast<velRangeDescriptor*>(entry->data(DescriptorRole).value<QObject*>()) : nullptr;
}

// Fields are matched by address, so only a field of the private table can be found; one of the
// same name from DataSet() gives nullptr.
velRangeDescriptor* velReportSelector::FindDescriptor(const vdb::Field* field) const
{
    for (int line = count() - 1; line >= 0; --line) {
        velRangeDescriptor* descriptor = Descriptor(line);
        if (descriptor && descriptor->Field == field)
            return descriptor;
    }
    return nullptr;
}

// A null result is normal: the line then shows the name without its values, and EditCoded does
// nothing.
moxCodeList* velReportSelector::CodeListOf(const velRangeDescriptor& descriptor) const
{
    if (!m_link || !m_link->OnFindCodeList || !descriptor.Field || !m_privateTable)
        return nullptr;
    return m_link->OnFindCodeList(m_privateTable->TableName(), descriptor.Field->FieldName());
}

QString velReportSelector::DescriptorText(const velRangeDescriptor* descriptor) const
{
    if (!descriptor)
        return QStringLiteral("<nil>");
    if (!descriptor->Field)
        return QStringLiteral("<error>");
    const QString name = descriptor->Field->FieldName();
    if (!descriptor->LimitSet())
        return name;
    const QString head = LimitedPrefix + name;
    if (descriptor->RangeKind == rkBoolean)
        return head +
               (vsel::ValueOr<bool>(descriptor->From) ? QStringLiteral("\tIS True") : QStringLiteral("\tIS False"));
    if (descriptor->RangeKind == rkCoded) {
        // For a coded limit From holds one flag per code, indexed by the code itself, and Thru is
        // not used.
        const std::vector<bool>* codes = std::get_if<std::vector<bool>>(&descriptor->From);
        moxCodeList* codeList = CodeListOf(*descriptor);
        if (!codes || !codeList)
            return head;
        const auto chosen = std::count(codes->begin(), codes->end(), true);
        // The full set is tested before the count. With five codes, two chosen are listed by
        // description, four give "Selected Values" and five give "All Values"; a list of two codes
        // with both chosen also reads "All Values".
        if (chosen == qsizetype(codes->size()))
            return head + QStringLiteral("\tAll Values");
        if (chosen > 3)
            return head + QStringLiteral("\tSelected Values");
        QString text = head + QStringLiteral("\tValues:");
        for (std::size_t code = 0; code < codes->size(); ++code) {
            if ((*codes)[code])
                text += QStringLiteral(" \"") + codeList->GetDescription(int(code)) + QLatin1Char('"');
        }
        return text;
    }
    // An id field Room limited to 5 through 10 gives " - Room", a tab, then "from 5 - thru 10".
    // The tab is what TabStopDelegate turns into a column.
    return head + QLatin1Char('\t') + FromPart(descriptor->RangeKind, descriptor->From) + LimitedPrefix +
           ThruPart(descriptor->RangeKind, descriptor->Thru, descriptor->Field->Size());
}

void velReportSelector::RefreshLine(velRangeDescriptor* descriptor)
{
    setUpdatesEnabled(false);
    for (int line = 0; line < count(); ++line) {
        if (Descriptor(line) == descriptor) {
            // takeItem hands the line over to the caller, hence the delete. The descriptor itself
            // stays in m_descriptors. Rows shift after the removal, so the loop must end here.
            delete takeItem(line);
            break;
        }
    }
    AddLine(descriptor);
    // AddLine does not report where it put the line, so the line is looked up again to select it.
    for (int line = 0; line < count(); ++line) {
        if (Descriptor(line) == descriptor)
            setCurrentRow(line);
    }
    setUpdatesEnabled(true);
}

QByteArray velReportSelector::SaveLimits() const
{
    if (!m_privateTable)
        return {};
    std::vector<vsel::LimitRecord> records;
    // Only descriptors with a limit are written, in the order of the lines.
    for (int line = 0; line < count(); ++line) {
        const velRangeDescriptor* descriptor = Descriptor(line);
        if (!descriptor || !descriptor->Field || !descriptor->LimitSet())
            continue;
        records.push_back({descriptor->Field->FieldName(), descriptor->RangeKind,
                           vsel::FieldTypeCode(descriptor->Field->DataType()), descriptor->From, descriptor->Thru});
    }
    return vsel::WriteLimitsStream(records);
}

bool velReportSelector::LoadLimits(const QByteArray& stream)
{
    if (!m_privateTable)
        return false;
    setUpdatesEnabled(false);
    for (const auto& descriptor : m_descriptors)
        descriptor->ClearLimit();
    const std::optional<std::vector<vsel::LimitRecord>> records = vsel::ReadLimitsStream(stream);
    if (records) {
        for (const vsel::LimitRecord& record : *records) {
            // The name from the record leads to the field, and the field's address leads to the
            // descriptor. With the private table closed no field is found and every record is
            // passed over.
            vdb::Field* field = m_privateTable->Active() ? m_privateTable->FindField(record.fieldName) : nullptr;
            velRangeDescriptor* descriptor = field ? FindDescriptor(field) : nullptr;
            // A field gone or of another type since the limit was stored drops its record.
            if (!descriptor || vsel::FieldTypeCode(field->DataType()) != record.fieldType)
                continue;
            // The stored kind replaces the one KindOf chose and holds until the fields are listed
            // again.
            descriptor->RangeKind = record.kind;
            descriptor->From = record.from;
            descriptor->Thru = record.thru;
        }
    }
    // The pointers are gathered before clear() deletes the lines that hold them. Adding them back
    // in turn gives each line its new text and its new place, because gaining or losing a limit
    // changes the prefix.
    std::vector<velRangeDescriptor*> listed;
    for (int line = 0; line < count(); ++line)
        listed.push_back(Descriptor(line));
    clear();
    for (velRangeDescriptor* descriptor : listed)
        AddLine(descriptor);
    setUpdatesEnabled(true);
    return records.has_value();
}

// Made on first use and owned by the list. The edit action reads m_clickPoint when it is chosen,
// not when the menu is built, so ShowMenuAt must store the point beforehand.
QMenu* velReportSelector::PopupMenu()
{
    if (!m_menu) {
        m_menu = new QMenu(this);
        m_removeItem = m_menu->addAction(QStringLiteral("Remove Limits"), this, [this] { RemoveLimits(); });
        m_menu->addAction(QStringLiteral("Set/Edit Limits"), this, [this] { SetEditLimits(m_clickPoint); });
    }
    return m_menu;
}

void velReportSelector::ShowMenuAt(const QPoint& globalPos)
{
    velRangeDescriptor* descriptor = Descriptor(currentRow());
    if (!descriptor)
        return;
    m_clickPoint = globalPos;
    // Fetching the menu comes first because m_removeItem is null until the menu has been made.
    QMenu* menu = PopupMenu();
    m_removeItem->setEnabled(descriptor->LimitSet());
    menu->popup(globalPos);
}

void velReportSelector::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton ||
        (event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier))) {
        QListWidget::mousePressEvent(event);
        return;
    }
    // A right click selects the line beneath it before the menu opens, as the commands act on the
    // current row. A click below the last line finds no item and keeps the current selection.
    const int line = row(itemAt(event->position().toPoint()));
    if (line >= 0)
        setCurrentRow(line);
    ShowMenuAt(event->globalPosition().toPoint());
}

void velReportSelector::keyPressEvent(QKeyEvent* event)
{
    const bool menuKey =
        event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (!menuKey) {
        QListWidget::keyPressEvent(event);
        return;
    }
    const QRect line = visualItemRect(currentItem());
    ShowMenuAt(viewport()->mapToGlobal(line.isValid() ? line.center() : QPoint()));
}

void velReportSelector::RemoveLimits()
{
    velRangeDescriptor* descriptor = Descriptor(currentRow());
    if (!descriptor)
        return;
    descriptor->ClearLimit();
    RefreshLine(descriptor);
}

void velReportSelector::SetEditLimits(const QPoint& globalCentre)
{
    velRangeDescriptor* descriptor = Descriptor(currentRow());
    if (!descriptor || !descriptor->Field)
        return;
    switch (descriptor->RangeKind) {
    case rkBoolean:
        // A boolean limit has no editor: each call flips it, from no limit to False, then True,
        // then False again. Only Remove Limits takes it back to no limit.
        descriptor->From = vsel::IsNull(descriptor->From) ? false : !vsel::ValueOr<bool>(descriptor->From);
        break;
    case rkCoded: EditCoded(*descriptor); break;
    default: EditRange(*descriptor, globalCentre); break;
    }
    RefreshLine(descriptor);
}

void velReportSelector::EditCoded(velRangeDescriptor& descriptor)
{
    moxCodeList* codeList = CodeListOf(descriptor);
    if (!codeList)
        return;
    TvelReportSelectorCodedRange editor(this);
    editor.SetCodeList(codeList);
    moxCheckList& entries = *editor.valsSelected;
    if (vsel::IsNull(descriptor.From))
        descriptor.From = std::vector<bool>(std::size_t(entries.Count()), true);
    std::vector<bool> codes = vsel::ValueOr<std::vector<bool>>(descriptor.From);
    // Entries are sorted by description, so an entry's position is not its code and has to be
    // translated. A code beyond the stored flags shows as unchecked.
    for (int entry = 0; entry < entries.Count(); ++entry) {
        const int code = editor.EntryCode(entry);
        entries.SetItemChecked(entry, code >= 0 && std::size_t(code) < codes.size() && codes[std::size_t(code)]);
    }
    if (!RunEditor(editor))
        return;
    for (int entry = 0; entry < entries.Count(); ++entry) {
        const int code = editor.EntryCode(entry);
        if (code < 0)
            continue;
        // Grows the flags to reach the code: with three flags stored, code 4 makes five, and code
        // 3 stays false unless its own entry is checked.
        if (std::size_t(code) >= codes.size())
            codes.resize(std::size_t(code) + 1, false);
        codes[std::size_t(code)] = entries.ItemChecked(entry);
    }
    // With nothing checked, From goes back to its default value instead of keeping a list with no
    // code in it.
    if (std::find(codes.begin(), codes.end(), true) == codes.end())
        descriptor.From = {};
    else
        descriptor.From = std::move(codes);
}

void velReportSelector::EditRange(velRangeDescriptor& descriptor, const QPoint& globalCentre)
{
    std::unique_ptr<TvelReportSelectorRange> editor = MakeRangeEditor(descriptor.RangeKind, this);
    editor->setWindowTitle(QStringLiteral("Set Limits For ") + descriptor.Field->FieldName());
    // The form has not been shown yet, so it must be sized before its width and height can be used
    // for centring.
    editor->adjustSize();
    const QPoint topLeft = globalCentre - QPoint(editor->width() / 2, editor->height() / 2);
    const QPoint screenTopLeft = screen() ? screen()->geometry().topLeft() : QPoint();
    // Only the left and top edges are held back. A 200 by 100 editor centred on (40, 30) would
    // start at (-60, -20) and is moved to (0, 0) on a screen that begins there.
    editor->move(std::max(topLeft.x(), screenTopLeft.x()), std::max(topLeft.y(), screenTopLeft.y()));
    editor->SetLimits(descriptor.From, descriptor.Thru);
    if (!RunEditor(*editor))
        return;
    descriptor.From = editor->FromLimit();
    descriptor.Thru = editor->ThruLimit();
}

#include "moc_moxReportSelector.cpp"
