/*
 * Starts the configuration program step by step and turns the outcome into an exit code. Each step
 * needs the one before it: the instance guard comes before the database, the opened database
 * supplies the settings directory, and the settings decide whether a log-in is asked for. The
 * window is built last and works on the same database module. A step that fails returns at once,
 * and the objects made so far are released in reverse order.
 */
#include "components/data/mxTypSupUser.h"
#include "configure/windows/velConfigureProgram.h"

#include "configure/engine/velConfigureStartup.h"
#include "configure/windows/velConfigureForm.h"
#include "core/engine/NamedLocks.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velFirstAdministratorForm.h"
#include "core/windows/velLogin.h"
#include "core/windows/velSpinLockMsg.h"
#include "platform/db/Aliases.h"
#include "platform/os/InstanceGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBoxes.h"

#include <QDebug>
#include <QPointer>

#include <memory>

namespace {

// The user has had the box; the same words go to standard error.
int Refused(const QString& why)
{
    qCritical().noquote() << "ConfigureVelmora:" << why;
    return 1;
}

// For failures the user has not yet been told about. Where a dialog has already spoken, Refused is
// called alone so that no second box appears.
int Fail(const QString& why)
{
    vui::ShowMessage(why);
    return Refused(why);
}

} // namespace

bool ConfigureLogin(TMainDatabase& module, const QString& accountName)
{
    vdb::Table& users = module.UserList;
    if (!HasUserAdministrator(users)) {
        if (!RunFirstAdministratorDialog(users, accountName))
            return false;
        // The administrator just made is logged in from the row on which the dialog leaves the
        // table, without a second log-in or a check of rights.
        SetLoggedInUser(TLoggedInUser::FromRow(users));
        return true;
    }
    if (!RunLoginDialog(users, accountName))
        return false;
    if (UserHasRight(QString::fromLatin1(ConfigureRightArea), ConfigureRightLevel))
        return true;
    vui::ShowMessage(QStringLiteral("Only a user who may administer users (\"%1\" level %2) may configure the system.")
                         .arg(QString::fromLatin1(ConfigureRightArea))
                         .arg(ConfigureRightLevel));
    // The log-in itself succeeded, so the logged-in user is emptied again; otherwise a user
    // without the right would stay set after the refusal.
    SetLoggedInUser({});
    return false;
}

int ConfigureMain(const TConfigureEnvironment& environment)
{
    const QString productWord = ProductWordForExecutable(environment.ExecutablePath);
    const QString alias = ConfigureAlias(environment.Parameters);
    const QStringList parameters{alias};
    vui::Application::Current()->SetTitle(ConfigureCaption(productWord));

    // Declared outside the try block so that the guard lives until the function returns, window
    // included.
    vos::InstanceGuard guard;
    try {
        if (!guard.TryAcquire(ConfigureInstanceName(alias)))
            return Fail(AlreadyRunningMessage(alias));
    } catch (const std::exception& error) {
        return Fail(QString::fromUtf8(error.what()));
    }

    vdb::AliasFile aliases(environment.AliasFileName);
    if (!environment.MachineAliasFileName.isEmpty())
        aliases.AddMachineFile(environment.MachineAliasFileName);
    std::unique_ptr<TMainDatabase> module;
    try {
        module = std::make_unique<TMainDatabase>(aliases, parameters);
    } catch (const std::exception& error) {
        return Fail(
            QStringLiteral("Unable to open the database \"%1\": %2").arg(alias, QString::fromUtf8(error.what())));
    }
    module->Locks().SetLockWaiter(std::make_unique<TSpinLockWait>());

    VelmoraGlobals& globals = VelmoraGlobals::Instance();
    globals.SettingsFileName = ConfigureSettingsFileName(productWord);
    // The directory of the very database opened, so that settings and tables cannot part.
    globals.DatabaseDirectory = module->DatabaseDirectory();
    try {
        // Needs the file name and directory set just above. The technical error goes to standard
        // error, while the box shows the message made for the user.
        globals.InitSettings(aliases, parameters);
    } catch (const std::exception& error) {
        qWarning().noquote() << "ConfigureVelmora:" << error.what();
        return Fail(SettingsLoadFailureMessage(module->DatabaseDirectory(), productWord));
    }
    SetCurrentUserName(environment.AccountName);
    // UseSecurity is tested only after InitSettings has run; while it is off, no log-in is asked
    // for.
    if (globals.UseSecurity && !ConfigureLogin(*module, environment.AccountName))
        return Refused(QStringLiteral("Invalid login"));

    {
        // The inner block destroys the form before the module it refers to.
        TConfigureForm form(*module, productWord);
        if (environment.RunWindow) {
            environment.RunWindow(form);
        } else {
            // The window is the main form: closing it ends the loop.
            vui::Application& application = *vui::Application::Current();
            application.SetMainForm(&form);
            application.Run();
            // Detached while the form still exists, so the application is not left pointing at a
            // destroyed window.
            application.SetMainForm(nullptr);
        }
    }
    return 0;
}
