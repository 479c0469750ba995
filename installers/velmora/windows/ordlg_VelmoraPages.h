#pragma once

#include "installers/kit/dialogs/cmp_DialogManager.h"

#include <QStringList>
#include <QUrl>

class QButtonGroup;
class QListWidget;

namespace vinstaller {

// The special-day set the welcome page chose: 0 Canada, 1 the U.S., 2 neither.
int& SpecialDayCountryIndex();

// The main install's first page: the welcome and the country whose statutory holidays are written.
class TWelcomeForm : public vkit::TBaseInstallForm {
public:
    explicit TWelcomeForm(QWidget* owner);
    QButtonGroup* Countries = nullptr;
};

// The page after a good install: what did not succeed, if anything, and the guide.
class TGoodInstallForm : public vkit::TBaseInstallForm {
public:
    explicit TGoodInstallForm(QWidget* owner);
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

// Registers both pages in their phases (once per program).
void RegisterVelmoraPages();

} // namespace vinstaller
