#pragma once

#include "components/editors/mxEditProtocol.h"
#include "components/editors/mxNumericEditCalculator.h"
#include "components/data/mxTypSupFormat.h"

#include <QLineEdit>
#include <QPointer>

class QAction;

// The data-aware editor of every number: integers, percentages, money and quantities, each kind
// with its display format and its permitted range. The value is its text: every read parses it,
// every write formats it.
class moxNumericEdit : public QLineEdit, public moxDataEditor {
    Q_OBJECT
public:
    explicit moxNumericEdit(QWidget* parent = nullptr);

    moxNumericTypes NumericType() const { return m_kind; }
    // The same kind resets both range ends; another kind carries a shown value over.
    void SetNumericType(moxNumericTypes kind);
    vbase::Currency RangeLo() const { return m_rangeLo; }
    vbase::Currency RangeHi() const { return m_rangeHi; }
    // A value the kind does not accept, or past the other end, sets the kind's default instead.
    // The shown value is shown again, so one outside the new range becomes 0.
    void SetRangeLo(vbase::Currency value);
    void SetRangeHi(vbase::Currency value);
    static vbase::Currency DefaultRangeLo(moxNumericTypes kind);
    static vbase::Currency DefaultRangeHi(moxNumericTypes kind);

    // Decimals are dropped: 12.75 gives 12. Unreadable text gives 0. (Typed text that is no value
    // here is refused on leaving, not read so.)
    int GetAsInteger() const;
    vbase::Currency GetAsCurrency() const;
    // Show the value in the editor's own kind's format, 0 when it is outside the range. They do
    // not mark the editor modified.
    void SetAsInteger(int value);
    void SetAsPercent(vbase::Currency value);
    void SetAsCurrency(vbase::Currency value);
    void SetAsQuantity(vbase::Currency value);

    // The drop-down button of the calculator, shown while the editor has the focus.
    bool ShowButton() const { return m_showButton; }
    void SetShowButton(bool show);
    // Alt+Down and the button open it.
    void DropDown();
    moxCalculatorPopup* Calculator() const { return m_calculator; }

    bool ReadOnly() const override { return isReadOnly(); }
    bool Modified() const override;
    void LoadFromField() override;
    void WriteToField() override;

protected:
    // A grid cell's editor leaves its value to the cell, which holds the range.
    virtual bool JudgesTypedText() const { return true; }
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowValue(vbase::Currency value);
    // The current value as the kind reads it: a whole number for ntInteger.
    vbase::Currency KindValue() const;
    void CalculatorAccepted(double value);
    // A typed text that is no value of the kind in the range holds the editor in error, kept as typed.
    bool RefuseTypedFault();

    moxNumericTypes m_kind = moxNumericTypes::ntInteger;
    vbase::Currency m_rangeLo;
    vbase::Currency m_rangeHi;
    vbase::Currency m_valueAtEntry;
    bool m_showButton = true;
    QAction* m_button = nullptr;
    QPointer<moxCalculatorPopup> m_calculator;
};
