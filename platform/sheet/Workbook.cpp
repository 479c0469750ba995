/*
 * Owns the sheets of a workbook, keeps formulas in step when sheets are renamed or removed, and
 * converts the whole to and from a byte block or a file. Adding, renaming or removing a sheet ends
 * in ContentChanged(), which recalculates at once, notes the change for a run in progress, or does
 * nothing with automatic recalculation off. Read() recalculates whatever that setting. Names and
 * limits are checked before the first change, so a refused operation alters nothing.
 */
#include "platform/sheet/Workbook.h"

#include "platform/os/AtomicFile.h"
#include "platform/sheet/Limits.h"
#include "platform/sheet/Recalc.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/SheetName.h"
#include "platform/sheet/WorkbookFormat.h"

#include <QFile>
#include <QScopeGuard>
#include <stdexcept>

namespace vsheet {

Workbook::Workbook()
{
    // Sheet's constructor is private, so std::make_unique cannot reach it; Workbook calls new as a
    // friend.
    m_sheets.push_back(std::unique_ptr<Sheet>(new Sheet(*this, QStringLiteral("Sheet1"))));
}

Workbook::~Workbook() = default;

Sheet& Workbook::SheetAt(int index)
{
    if (index < 0 || index >= SheetCount())
        throw std::out_of_range("no sheet at that index");
    return *m_sheets[size_t(index)];
}

const Sheet& Workbook::SheetAt(int index) const
{
    return const_cast<Workbook*>(this)->SheetAt(index);
}

Sheet* Workbook::FindSheet(QStringView name)
{
    for (const auto& sheet : m_sheets) {
        if (sheet->Name().compare(name, Qt::CaseInsensitive) == 0)
            return sheet.get();
    }
    return nullptr;
}

const Sheet* Workbook::FindSheet(QStringView name) const
{
    return const_cast<Workbook*>(this)->FindSheet(name);
}

// renamed is the sheet getting the name, or null for a new sheet. It lets a sheet change only the
// case of its name, "data" to "Data", although the look-up then finds the sheet itself.
void Workbook::CheckNewName(const QString& name, const Sheet* renamed) const
{
    if (!IsValidSheetName(name))
        throw SheetError(QStringLiteral("\"%1\" is not a valid sheet name.").arg(name));
    const Sheet* existing = FindSheet(name);
    if (existing && existing != renamed)
        throw SheetError(QStringLiteral("A sheet named \"%1\" already exists.").arg(name));
}

Sheet& Workbook::AddSheet(const QString& name)
{
    if (SheetCount() >= limits::MaxSheets)
        throw SheetError(QStringLiteral("A workbook cannot have more than %1 sheets.").arg(limits::MaxSheets));
    CheckNewName(name, nullptr);
    m_sheets.push_back(std::unique_ptr<Sheet>(new Sheet(*this, name)));
    Sheet& sheet = *m_sheets.back();
    ContentChanged(); // formulas that named the sheet before it existed now find it
    return sheet;
}

void Workbook::RenameSheet(int index, const QString& name)
{
    Sheet& sheet = SheetAt(index);
    CheckNewName(name, &sheet);
    // Every formula first, so one grown too long leaves all as it was.
    std::vector<std::pair<Cell*, Formula>> updates;
    for (const auto& s : m_sheets) {
        for (auto& [key, cell] : s->m_cells) {
            if (!cell.content.formula)
                continue;
            // An empty result leaves the formula as it is. The pointers collected stay valid
            // because std::map does not move its elements and no cell is added or removed
            // meanwhile.
            if (auto renamed = cell.content.formula->WithSheetRenamed(sheet.m_name, name))
                updates.emplace_back(&cell, std::move(*renamed));
        }
    }
    for (auto& [cell, formula] : updates)
        cell->content.formula = std::move(formula);
    // Set only now, since the loop above needs the old name to find the references.
    sheet.m_name = name;
    ContentChanged();
}

void Workbook::RemoveSheet(int index)
{
    const Sheet& sheet = SheetAt(index);
    if (SheetCount() == 1)
        throw SheetError(QStringLiteral("A workbook must keep at least one sheet."));
    std::vector<std::pair<Cell*, Formula>> updates;
    for (const auto& s : m_sheets) {
        if (s.get() == &sheet)
            continue;
        for (auto& [key, cell] : s->m_cells) {
            if (!cell.content.formula)
                continue;
            if (auto removed = cell.content.formula->WithSheetRemoved(sheet.m_name))
                updates.emplace_back(&cell, std::move(*removed));
        }
    }
    for (auto& [cell, formula] : updates)
        cell->content.formula = std::move(formula);
    // Destroys the sheet that the local reference names, so its name must be used before this.
    m_sheets.erase(m_sheets.begin() + index);
    ContentChanged();
}

qsizetype Workbook::CellCount() const
{
    qsizetype count = 0;
    for (const auto& sheet : m_sheets)
        count += sheet->StoredCellCount();
    return count;
}

void Workbook::CheckRoom(qsizetype newCells) const
{
    if (CellCount() + newCells > limits::MaxCells)
        throw SheetError(QStringLiteral("A workbook cannot hold more than %1 cells.").arg(limits::MaxCells));
}

void Workbook::SetAutoRecalc(bool on)
{
    // Changes made while the setting was off were not recalculated, so the step from off to on
    // catches up; repeating "on" costs nothing.
    const bool switchedOn = on && !m_autoRecalc;
    m_autoRecalc = on;
    if (switchedOn)
        Recalc();
}

void Workbook::ContentChanged()
{
    if (!m_autoRecalc)
        return;
    if (m_recalculating)
        m_changedWhileRecalculating = true;
    else
        Recalc();
}

// Makes at most two passes. The handler runs while m_recalculating is still set, so a change it
// makes only raises the flag. The second pass takes that change in without calling the handler
// again, which keeps a handler that edits cells from looping.
void Workbook::Recalc()
{
    if (m_recalculating) {
        m_changedWhileRecalculating = true;
        return;
    }
    m_recalculating = true;
    // Clears the flag on an exception too; left set, it would make later calls return without
    // recalculating.
    const auto done = qScopeGuard([this] { m_recalculating = false; });
    m_changedWhileRecalculating = false;
    Recalculation::Run(*this);
    if (m_onEndRecalc)
        m_onEndRecalc();
    if (m_changedWhileRecalculating)
        Recalculation::Run(*this);
}

QByteArray Workbook::Write() const
{
    WorkbookData data;
    data.sheets.reserve(m_sheets.size());
    for (const auto& sheet : m_sheets)
        data.sheets.push_back(sheet->ToData());
    return EncodeWorkbook(data);
}

// Builds the new sheets aside, so a block that fails to decode or restore leaves m_sheets
// untouched. The old sheets are destroyed on return, which ends the life of references to them.
void Workbook::Read(const QByteArray& block)
{
    const WorkbookData data = DecodeWorkbook(block);
    std::vector<std::unique_ptr<Sheet>> sheets;
    sheets.reserve(data.sheets.size());
    for (const SheetData& sheetData : data.sheets) {
        sheets.push_back(std::unique_ptr<Sheet>(new Sheet(*this, sheetData.name)));
        sheets.back()->Restore(sheetData);
    }
    m_sheets.swap(sheets);
    // Values are not stored: they are always computed afresh.
    Recalc();
}

void Workbook::SaveToFile(const QString& fileName) const
{
    const QByteArray block = Write();
    try {
        vos::WriteFileAtomically(fileName, block, vos::NewFileAccess::ByUmask);
    } catch (const vos::AtomicWriteError& error) {
        throw SheetError(QString::fromStdString(error.what()));
    }
}

void Workbook::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw SheetError(QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
    if (file.size() > limits::MaxBlockSize)
        throw SheetError(QStringLiteral("The workbook is too large."));
    // The cap holds even if the file grows after the size check, and the extra byte keeps an
    // oversized file from looking like one of exactly the permitted size.
    const QByteArray block = file.read(limits::MaxBlockSize + 1);
    if (file.error() != QFileDevice::NoError)
        throw SheetError(QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
    Read(block);
}

} // namespace vsheet
