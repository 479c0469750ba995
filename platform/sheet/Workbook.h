#pragma once

#include "platform/sheet/Sheet.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace vsheet {

// A workbook: named sheets, their cells and formulas. Only formulas are evaluated; there are no
// links to other files, no macros and no commands. Recalculation follows the references, so a
// cell is computed after the cells it reads; a cell in a circular reference shows #CIRC!.
class Workbook final {
public:
    Workbook(); // one blank sheet, "Sheet1"
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    int SheetCount() const { return int(m_sheets.size()); }
    Sheet& SheetAt(int index); // std::out_of_range
    const Sheet& SheetAt(int index) const;
    Sheet* FindSheet(QStringView name); // letter case ignored; nullptr when there is none
    const Sheet* FindSheet(QStringView name) const;
    // SheetError for a name that is invalid (see IsValidSheetName) or taken, or too many sheets.
    Sheet& AddSheet(const QString& name);
    // Formulas that name the sheet follow it.
    void RenameSheet(int index, const QString& name);
    // References into the sheet become #REF!. The last sheet cannot go (SheetError).
    void RemoveSheet(int index);

    // On at first. While on, every change of contents recalculates before it returns.
    bool AutoRecalc() const { return m_autoRecalc; }
    void SetAutoRecalc(bool on);
    void Recalc();
    // Called after every recalculation. What the callback changes is recalculated once more
    // when it returns, without calling it again.
    void SetOnEndRecalc(std::function<void()> callback) { m_onEndRecalc = std::move(callback); }

    // The workbook as a byte block, and back. Read replaces the whole content with new sheets
    // (references to the old ones end) and recalculates; on SheetError (damaged, too large, from
    // a newer version) the workbook stays as it was. Automatic recalculation and the callback
    // belong to the program, not to the block, and are kept.
    QByteArray Write() const;
    void Read(const QByteArray& block);
    // Files hold the same block. SheetError naming the file when it cannot be written or read.
    void SaveToFile(const QString& fileName) const;
    void LoadFromFile(const QString& fileName);

    qsizetype CellCount() const;

private:
    friend class Sheet;

    void CheckRoom(qsizetype newCells) const;
    void CheckNewName(const QString& name, const Sheet* renamed) const;
    void ContentChanged();
    void RunRecalculation();

    std::vector<std::unique_ptr<Sheet>> m_sheets;
    bool m_autoRecalc = true;
    bool m_recalculating = false;
    bool m_changedWhileRecalculating = false;
    std::function<void()> m_onEndRecalc;
};

} // namespace vsheet
