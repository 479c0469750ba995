#pragma once

#include "clients/engine/MailingLists.h"
#include "core/windows/RecordEditor.h"

#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class moxBaseGrid;
class moxCheckBox;
class moxColumnHeadings;
class moxDateEdit;
class moxEdit;
class moxFormattedText;
class moxMessageBar;
class moxTable;
class mogCLModuleLink;
class velReportSelector;
namespace vdb {
class Table;
}
namespace vclients {
class MemberGrid;
}

// "Mailing List Definition": the name, notes and the client, quote and order criteria of one list
// (the launch id is its number), the rebuild of its members from them ("Update List"), and its
// members. The launch result is the list's number after a save, -1 when nothing was saved. Changing
// needs level 2 of "Mailing Lists", removing a member level 3; with level 1 it is read-only.
class TMailingListDefinition final : public TRecordEditor {
    Q_OBJECT
public:
    // Code of clErrorsAndWarnings shown while the name is empty.
    static constexpr int RequiredMessage = 5;

    // On the central data module, which must outlive the form.
    explicit TMailingListDefinition(QWidget* parent = nullptr);
    ~TMailingListDefinition() override;

    // "Update List": after asking, the definition is saved and the members are replaced by the
    // clients that meet its criteria; false when nothing was rebuilt.
    bool UpdateList();
    void RemoveMember();
    bool DropClient(const vdb::Table& client);
    // The active entries of the list through the report window.
    void Print();

    int ListNumber() const;
    int MemberCount() const;

    vclients::MailingLists Lists;
    moxTable* Definition = nullptr;
    moxTable* Clients = nullptr;
    moxTable* Quotes = nullptr;
    moxTable* Orders = nullptr;
    moxTable* theList = nullptr;
    mogCLModuleLink* Link = nullptr;

    QTabWidget* Pages = nullptr;
    QTabWidget* CriteriaPages = nullptr;
    moxEdit* listName = nullptr;
    moxDateEdit* edtLastUpdated = nullptr;
    QLabel* lblEntriesOnList = nullptr;
    moxFormattedText* edtNotes = nullptr;
    QPushButton* btnUpdate = nullptr;
    velReportSelector* ClientSelector = nullptr;
    velReportSelector* QuoteSelector = nullptr;
    velReportSelector* OrderSelector = nullptr;
    moxCheckBox* cbxUseClientLimits = nullptr;
    moxCheckBox* cbxUseQuoteLimits = nullptr;
    moxCheckBox* cbxUseOrderLimits = nullptr;
    moxBaseGrid* MemberList = nullptr;
    moxColumnHeadings* Headings = nullptr;
    vclients::MemberGrid* MemberDrops = nullptr;
    moxMessageBar* MessageBar = nullptr;

private:
    struct Criteria {
        velReportSelector* selector;
        QLabel* caption;
        QString field;
    };

    void FormShow();
    void FirstShow();
    void ListNameChange();
    void ErrorCountChange();
    // Writes each selector's limits into its blob when they differ from it, editing the definition.
    void SaveCriteria();
    void LoadCriteria();
    void ShowMembers();
    void ShowWhatRightsAllow();
    QWidget* CriteriaPage(const QString& group, moxTable* table, velReportSelector*& selector, moxCheckBox*& apply);
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool MaySave() const override;
    void BeforePost() override;
    int SavedNumber() const override;
    void RecordSaved() override;
    void Closing() override;

    std::vector<Criteria> m_criteria;
    bool m_shown = false;
    bool m_loading = false;
};
