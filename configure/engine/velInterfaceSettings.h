#pragma once

#include <QString>

#include <functional>

class TMainDatabase;
class VelmoraGlobals;

// The questions the keep-directory check asks; the window answers them with its boxes.
struct TKeepDirectoryPrompts {
    std::function<bool(const QString& question)> AskYesNo;
    std::function<void(const QString& message)> ShowError;
};

// The A/R export's directory for its intermediary files, checked at Close once the controls are
// copied back: without the export or a directory the files are not kept (the directory setting
// keeps its text); a missing directory is made, one level, when the user says so, else the files
// are not kept and the directory is cleared. True when the edit must be cleared on screen.
bool CheckKeepDirectory(VelmoraGlobals& settings, const TKeepDirectoryPrompts& prompts);

// Clients whose "External Customer Id" is not the text of their customer number.
int CountClientsWithOtherExternalId(TMainDatabase& module);

enum class ExternalIdOutcome { Done, OtherUsers };

// Sets every client's "External Customer Id" to its customer number, alone on the database under
// "EXCLUSIVE SYSTEM" and in one transaction: a failure leaves every id as it was and raises
// std::runtime_error naming the client. progress(done, total) is called before the first row and
// after each; what it raises ends the run the same way.
ExternalIdOutcome SetExternalIdsToCustomerNumbers(TMainDatabase& module,
                                                  const std::function<void(int done, int total)>& progress);

// Shown while the settings name the e-mail type of a desktop mail program's automation.
inline constexpr char DesktopMailUnavailableNotice[] =
    "The settings ask for e-mail through Microsoft Outlook, which does not exist on this system. Choose "
    "\"Direct SMTP\" to send e-mail.";
