#pragma once

#include "platform/ui/Form.h"
#include "reporting/engine/velRangeDescriptor.h"

class QBoxLayout;
class QFormLayout;
class QLabel;
class QPushButton;
class moxDataEditor;

// The OK and Cancel buttons of the selection editors at the bottom of the layout: OK (the default
// button) closes the form with OK, Cancel with Cancel.
void AddOKCancelButtons(vui::Form& form, QBoxLayout& layout, QPushButton*& ok, QPushButton*& cancel);

// The base of the from/thru range editors: the two editors with their labels, the two hints on an
// info-coloured background, OK and Cancel. A subclass checks that Thru is not below From and says
// when the check runs.
class TvelReportSelectorRange : public vui::Form {
    Q_OBJECT

public:
    // A null end shows as 0, blank or empty.
    virtual void SetLimits(const vsel::LimitValue& from, const vsel::LimitValue& thru) = 0;
    // Zero, a zero date or time and empty text read as null.
    virtual vsel::LimitValue FromLimit() const = 0;
    virtual vsel::LimitValue ThruLimit() const = 0;
    // Runs the Thru check now; true when Thru is in error.
    virtual bool CheckThru() = 0;

    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QLabel* lblFromHint = nullptr;
    QLabel* lblThruHint = nullptr;

protected:
    TvelReportSelectorRange(QWidget* parent, const QString& fromHint, const QString& thruHint);
    // Puts the editors into the form; the first becomes the active control.
    void SetEditors(QWidget* from, QWidget* thru);
    static constexpr int ThruBeforeFromMessage = 36; // of clErrorsAndWarnings
    // The Thru editor's message state, and OK enabled only without the error.
    void ShowThruError(moxDataEditor& thru, bool error, bool disableOK = true);

private:
    QFormLayout* m_editors = nullptr;
};
