#pragma once

#include "catalog/engine/TaxDefinitionSpans.h"
#include "platform/ui/Form.h"

class moxBaseGrid;
class moxControlPanel;
class moxEdit;
class moxTable;
class moxToolBar;

// "Tax & Gratuity Definitions": the definitions newest first, with the site's tax and gratuity
// names and registrations. Insert and Zoom In open the definition editor; Void removes a
// definition after asking (a locked one stays) and re-totals the span it covered. Changing needs
// "Tax Definitions" level 2, removing level 3. A single window: closing only hides it.
class TTaxDefList final : public vui::Form {
    Q_OBJECT
public:
    explicit TTaxDefList(QWidget* parent = nullptr);
    ~TTaxDefList() override;

    void SetControlPanel(moxControlPanel* panel);

    void InsertNew();
    void ZoomIn();
    void Void();
    // The names into the site settings and the sales categories 0 to 2.
    void SaveNames();
    void LoadNames();
    const vcatalog::RetotalOutcome& LastRetotal() const { return m_retotal; }

    moxToolBar* ToolBar = nullptr;
    moxTable* Definitions = nullptr;
    moxBaseGrid* TaxDefinitionList = nullptr;
    moxEdit* Tax1ShortName = nullptr;
    moxEdit* Tax1LongName = nullptr;
    moxEdit* Tax1RegNumber = nullptr;
    moxEdit* Tax2ShortName = nullptr;
    moxEdit* Tax2LongName = nullptr;
    moxEdit* Tax2RegNumber = nullptr;
    moxEdit* GratuityShortName = nullptr;
    moxEdit* GratuityLongName = nullptr;

private:
    void FormShow();
    void OpenEditor(int id);
    bool MoveToActiveRow();

    vcatalog::RetotalOutcome m_retotal;
    bool m_shown = false;
};
