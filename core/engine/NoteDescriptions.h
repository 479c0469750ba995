#pragma once

class TMainDatabase;

namespace vdb {
class Table;
}

namespace vcore {

// Note descriptions. Every table of the module that can own notes describes its records through
// OnGetNoteDescription; "Attached To" of tblNotes is the owner table's description of the note's
// record, "**Unknown**" for a file the module lacks or a description that fails.
class NoteDescriptions final {
public:
    explicit NoteDescriptions(TMainDatabase& module) : m_module(module) {}

    // Ties the owner tables' descriptions and the calculated field of tblNotes.
    void Bind();
    void tblNotesCalcFields(vdb::Table& dataSet);

private:
    TMainDatabase& m_module;
};

} // namespace vcore
