#pragma once

#include "platform/ui/Form.h"
#include "utilities/dayseed/engine/DayseedCommandLine.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// "Make Holidays": the day-names table, the years and the set to write, and the Create run.
class TForm1 final : public vui::Form {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    // The shown path; Create is enabled exactly when the table exists.
    // A site database file or folder names its day-names table.
    void SetPath(const QString& path);
    QString Path() const;
    void SetHolidaySet(vdayseed::HolidaySet set);
    vdayseed::HolidaySet HolidaySet() const;

    // Empties the table and writes the chosen days. Unattended, nothing is asked and a failure is
    // written to the error output instead of a box.
    vdayseed::DayseedExit Create(bool unattended);

    QLineEdit* edtDayNamesFile = nullptr;
    QPushButton* btnSelectFile = nullptr;
    QComboBox* cbxStartYear = nullptr;
    QComboBox* cbxEndYear = nullptr;
    QRadioButton* rbCanadian = nullptr;
    QRadioButton* rbUS = nullptr;
    QPushButton* btnCreate = nullptr;
    QPushButton* btnClose = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblDay = nullptr;

private:
    void SelectFile();
    void ShowProgress(bool on);
    void Report(const QString& text, bool unattended);

    QButtonGroup* m_types = nullptr;
};
