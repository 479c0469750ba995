#pragma once

#include "components/editors/mxEditProtocol.h"

#include <QComboBox>
#include <QPointer>

// The drop-down list of one code list's entries (sorted, "<not used>" left out): the record stores
// the chosen entry's code. Without a code list it is a plain list the form fills (item data: the
// value GetSelectedCode returns).
class moxCTEdit : public QComboBox, public moxDataEditor {
    Q_OBJECT
public:
    explicit moxCTEdit(QWidget* parent = nullptr);

    moxCodeList* CodeList() const { return m_codeList; }
    void SetCodeList(moxCodeList* list);
    bool Sorted() const { return m_sorted; }
    // Sorts the items now and at every refill.
    void SetSorted(bool sorted);
    using moxDataEditor::SetReadOnly;

    // 0 when nothing is selected.
    int GetSelectedCode() const;
    // The listed text (an entry's "&" doubled); empty when nothing is selected.
    QString GetSelectedText() const;
    // The item of the code, else the "Unknown" item, else nothing changes; then the code list's
    // blank rules may set msError or msWarn.
    void SetCode(int code);
    void SelectDefault();
    void ReloadItems();

    void LoadFromField() override;
    void WriteToField() override;
    void Loaded() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FillItems();
    void SortItems();
    // With BlankAllow off a blank code is an error, else with BlankWarn a warning.
    void ApplyBlankRules(int code);
    bool IsBlank(int code) const;
    void SelectionChanged();
    int SelectedKey() const;

    QPointer<moxCodeList> m_codeList;
    bool m_sorted = false;
    int m_atEntry = 0; // the code at entry, or the position without a code list
};
