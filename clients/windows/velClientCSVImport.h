#pragma once

#include "platform/ui/Form.h"

class QCheckBox;
class moxFormSettings;
class QComboBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

// "Import Client Information": the user orders the input fields of the delimited file, chooses
// the separator and the file, and starts the import, which needs "Clients" at level 2 and
// "Client Import" at level 3.
class TClientCSVImport final : public vui::Form {
    Q_OBJECT
public:
    explicit TClientCSVImport(QWidget* parent = nullptr);

    void btnAddClick();
    void btnRemoveClick();
    void btnMoveUpClick();
    void btnMoveDownClick();
    void btnImportClick();
    // Both rights a bulk change of the client list needs.
    static bool MayImport();
    // Begin Import, Add, Remove and the moves follow the lists and the file name.
    void UpdateButtons();

    QListWidget* lbAvailableFields = nullptr;
    QListWidget* lbInputFields = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnMoveUp = nullptr;
    QPushButton* btnMoveDown = nullptr;
    QComboBox* cbFieldSeparator = nullptr;
    QCheckBox* cbSkipFirstLine = nullptr;
    QLineEdit* inFileName = nullptr;
    QPushButton* btnFindFile = nullptr;
    QPushButton* btnImport = nullptr;
    QProgressBar* pbProgress = nullptr;
    moxFormSettings* FormSettings = nullptr;

private:
    static constexpr char FieldListProperty[] = "FieldList";

    void RestoreInputFields();
    void btnFindFileClick();
    void MoveSelected(int step);
    QStringList InputFields() const;

    bool m_restored = false;
};
