#pragma once

#include "components/editors/mxEditProtocol.h"

#include <QLineEdit>

// The data-aware single-line text editor: the field's text, written back unchanged.
class moxEdit : public QLineEdit, public moxDataEditor {
    Q_OBJECT
public:
    explicit moxEdit(QWidget* parent = nullptr);

    bool ReadOnly() const override { return isReadOnly(); }
    bool Modified() const override { return isModified(); }
    void LoadFromField() override;
    void WriteToField() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A string field's width limits the editor unless a length was set.
    void TakeFieldWidth();
};

// Whole non-negative numbers typed as identifiers: only digits and Backspace are typed.
class moxIntIdEdit : public moxEdit {
    Q_OBJECT
public:
    explicit moxIntIdEdit(QWidget* parent = nullptr);

    // 0 for an empty text or one that is no 32-bit integer.
    int GetAsInteger() const;
    // Shows the digits of a value of 0 or more; a negative value is ignored. Stores nothing.
    void SetAsInteger(int value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
