#pragma once

#include <QDialog>

class QAction;
class QCheckBox;
class QMenu;
class QTextEdit;
class moxRichText;
namespace vrep {
class Report;
}

// The cover letter's editor: fonts, bold, italic, underline, colour, alignment and lists on its
// HTML, "Insert Field" with the report's pipelines, their fields and the system values as merge
// tags, and the mail-merge switch. OK writes the text and the switch into the component.
class TRichTextEditor final : public QDialog {
    Q_OBJECT
public:
    TRichTextEditor(const vrep::Report& report, moxRichText& letter, QWidget* parent);

    // Inserts a merge tag ("<Order.Function Name>", "<*Current Date>") at the cursor.
    void InsertTag(const QString& tag);
    void SetColour(const QColor& colour);
    void Apply();

    QTextEdit* edtText = nullptr;
    QAction* actBold = nullptr;
    QAction* actItalic = nullptr;
    QAction* actUnderline = nullptr;
    QAction* actColour = nullptr;
    QMenu* InsertFieldMenu = nullptr;
    QCheckBox* chkMailMerge = nullptr;

private:
    moxRichText& m_letter;
};
