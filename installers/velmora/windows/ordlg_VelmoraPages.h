#pragma once

#include "installers/kit/KitLibraries.h"
#include "installers/kit/dialogs/cmp_DialogManager.h"

#include <QStringList>
#include <QUrl>

class QButtonGroup;
class QListWidget;
class QTextEdit;

namespace vinstaller {

// The special-day set the welcome page chose: 0 Canada, 1 the U.S., 2 neither.
int& SpecialDayCountryIndex();

// An install project's first page: its welcome texts, for the main system the country whose
// statutory holidays are written, for the viewer its terms of use. It names the run-time libraries
// the programs need that this computer lacks, with their packages, and goes no further until they
// are there: programs without them would not start.
class TWelcomeForm : public vkit::TBaseInstallForm {
public:
    TWelcomeForm(QWidget* owner, const QStringList& texts, bool countries, const QString& terms = {},
                 std::vector<vkit::TRuntimeLibrary> libraries = {});
    void UpdatePage() override;
    void NextPage() override;
    QButtonGroup* Countries = nullptr; // none without the choice
    QTextEdit* Terms = nullptr;        // none without terms
    QListWidget* Missing = nullptr;
    QPushButton* CheckAgainBtn = nullptr;

private:
    // Looks for the libraries again; true when none is missing.
    bool CheckLibraries();
    std::vector<vkit::TRuntimeLibrary> m_libraries;
    QLabel* m_missingText = nullptr;
};

// The page after a good install: its text, what did not succeed, if anything, and the guide when
// it names one.
class TGoodInstallForm : public vkit::TBaseInstallForm {
public:
    TGoodInstallForm(QWidget* owner, const QString& text);
    void UpdatePage() override;
    QListWidget* Problems = nullptr;
    QPushButton* GuideBtn = nullptr;
    // The guide it opens; empty hides the button.
    static QString& GuideFile();
    // Opens a file in the desktop's viewer for its type; a test records it.
    static std::function<void(const QUrl&)>& Opener();

private:
    QLabel* m_problemsText = nullptr;
};

// The managers of the phases a project shows pages and windows in: before the install, after a good
// and after a bad one, during the copy and at a disk change; with the copy and disk-change windows.
void AddPhaseManagers(vkit::TScript& script);

// Registers a project's two pages in their phases (once per program).
void RegisterVelmoraPages();
void RegisterReprintaPages();
void UnregisterProjectPages();

} // namespace vinstaller
