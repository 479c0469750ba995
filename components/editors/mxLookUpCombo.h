#pragma once

#include "components/editors/mxEditProtocol.h"
#include "components/toolbar/mxToolBarLinks.h"
#include "platform/base/Variant.h"

#include <QComboBox>
#include <QPointer>
#include <vector>

class QStandardItemModel;

// Picks a record of another table (ListSource) and keeps its key (KeyField) in the edited record's
// key field (DataSource, DataField); the drop-down shows the ListField columns, separated by ";",
// the first being the shown text. The combo follows both tables itself instead of registering with
// the edited table: it shows the record of the key whenever the edited record or its key changes,
// and keeps the list table on that record, so forms read the chosen record from it. It carries the
// message states, the attached label and OnValidate of the editors, but it is not one of the
// editors a toolbar commits: the choice is written when the user makes it.
class moxLookUpCombo : public QComboBox, private moxDataEditor, public moxToolBarControl {
    Q_OBJECT
    Q_INTERFACES(moxToolBarControl)
public:
    explicit moxLookUpCombo(QWidget* parent = nullptr);
    ~moxLookUpCombo() override;

    moxTable* DataSource() const { return m_dataSource; }
    void SetDataSource(moxTable* table);
    const QString& DataField() const { return m_dataField; }
    void SetDataField(const QString& name);
    moxTable* ListSource() const { return m_listSource; }
    void SetListSource(moxTable* table);
    const QString& KeyField() const { return m_keyField; }
    void SetKeyField(const QString& name);
    const QString& ListField() const { return m_listField; }
    void SetListField(const QString& names);

    // The key of the record shown (Null for none). Setting it shows that record without writing it.
    const vbase::Variant& KeyValue() const { return m_keyValue; }
    void SetKeyValue(const vbase::Variant& key);
    // The first list column of the record shown; empty when the key matches no record.
    QString Text() const { return currentText(); }

    using moxDataEditor::ReadOnly;
    using moxDataEditor::SetReadOnly;
    // Width of the drop-down list; the combo's own width when narrower.
    int DropDownWidth() const { return m_dropDownWidth; }
    void SetDropDownWidth(int width) { m_dropDownWidth = width; }
    // A key that is a number the user may type instead of picking it: each digit typed shows the
    // first row whose key starts with the digits so far, or the digits themselves while no row
    // does; Return, Enter or the focus leaving ends the typing, choosing the row shown as a pick
    // would, and emits KeyTyped. Off, typing searches the shown texts as a combo box does.
    bool TypedKeys() const { return m_typedKeys; }
    void SetTypedKeys(bool typed) { m_typedKeys = typed; }

    using moxDataEditor::EsLabel;
    using moxDataEditor::EsLabelCaption;
    using moxDataEditor::EsLabelInfo;
    using moxDataEditor::GetMessageText;
    using moxDataEditor::Loaded;
    using moxDataEditor::MsgError;
    using moxDataEditor::MsgNormal;
    using moxDataEditor::MsgState;
    using moxDataEditor::MsgTable;
    using moxDataEditor::MsgWarn;
    using moxDataEditor::OnValidate;
    using moxDataEditor::SetEsLabelCaption;
    using moxDataEditor::SetEsLabelOffsets;
    using moxDataEditor::SetEsLabelVisible;
    using moxDataEditor::SetMsgError;
    using moxDataEditor::SetMsgNormal;
    using moxDataEditor::SetMsgState;
    using moxDataEditor::SetMsgTable;
    using moxDataEditor::SetMsgWarn;
    using moxDataEditor::SetUserFieldName;
    using moxDataEditor::UserFieldName;

    // Runs OnValidate when there is no data source or it is open.
    void Validate() override;

    // What the form's toolbar asks: Ins and Ctrl+Ins act in the focused combo; Delete stays its own.
    moxToolBarControlKind ToolBarControlKind() const override { return moxToolBarControlKind::LookUpCombo; }

    // The user cleared the choice with the Delete key.
    moxNotifyEvent OnClear;

    void showPopup() override;
    void hidePopup() override;

signals:
    void CloseUp();
    // The typing of a key ended: the key of the row chosen, or the digits typed when no row has it.
    void KeyTyped(const QString& key);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool Modified() const override { return false; }
    // Shows the key of the edited record.
    void LoadFromField() override;
    // Nothing is pending: a choice is written when it is made.
    void WriteToField() override {}

    void Follow(QPointer<moxTable>& slot, int& observer, moxTable* table, bool list);
    vdb::Field* KeyFieldOfRecord() const;
    bool ListBrowsing() const;
    void ReadList();
    void ShowKey();
    void Chosen(int row);
    bool ClearKey();
    bool TypedKeyPress(const QKeyEvent& event);
    void ShowTyped();
    void EndTyping();

    QPointer<moxTable> m_dataSource;
    QPointer<moxTable> m_listSource;
    int m_dataObserver = -1;
    int m_listObserver = -1;
    QString m_dataField;
    QString m_keyField;
    QString m_listField;
    vbase::Variant m_keyValue;
    std::vector<vbase::Variant> m_keys; // the key of each listed row
    QStandardItemModel* m_rows = nullptr;
    bool m_readingList = false;
    int m_dropDownWidth = 0;
    bool m_typedKeys = false;
    QString m_typed; // digits typed since the typing began
};
