#pragma once

#include "core/windows/ListWindow.h"

#include <memory>

class moxBaseGrid;
class moxFormSettings;
class moxTable;
class mogGeneralPParameters;

// The layouts of one class in a grid; Insert and Zoom In open the layout editor modally for the
// class, Void removes a layout after asking, never a read-only one, and Print lists the class's
// layouts. Changing needs level 2 of the class's area, removing level 3.
class TDesignLayoutsForm : public TListWindow {
    Q_OBJECT
public:
    ~TDesignLayoutsForm() override;

    const QString& ReportClass() const { return m_reportClass; }

    moxTable* lLayouts = nullptr;
    moxBaseGrid* LayoutGrid = nullptr;
    moxFormSettings* FormSettings = nullptr;
    // The editor's: the form's class with every selection part shown.
    std::unique_ptr<mogGeneralPParameters> EditorParameters;

protected:
    // rangeClass: the range of the list, as the class is stored or in capitals.
    TDesignLayoutsForm(const QString& reportClass, const QString& rangeClass, const QString& caption,
                       const QString& limitsText, QWidget* parent);

private:
    void Shown() override;
    void OpenEditor(int id, const QString& caption) override;
    bool ConfirmRemoval() override;
    void Print() override;

    QString m_reportClass;
    QString m_rangeClass;
    QString m_limitsText;
};

// "Manage Blank Report Layouts": the layouts of the class "Blank".
class TDesignBlankReportsForm final : public TDesignLayoutsForm {
    Q_OBJECT
public:
    explicit TDesignBlankReportsForm(QWidget* parent = nullptr);
};

// "Manage Letterhead Layouts": the layouts of the class "Letterheads".
class TDesignLetterheadsForm final : public TDesignLayoutsForm {
    Q_OBJECT
public:
    explicit TDesignLetterheadsForm(QWidget* parent = nullptr);
};

// Prints the report class "Report Layouts" over the layouts of one class, in name order.
void PrintLayoutsOfClass(vui::Form& caller, const QString& rangeClass, const QString& limitsText);
