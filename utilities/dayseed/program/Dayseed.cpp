/*
 * Starts the holiday maker as a window or as an unattended run. Both take the path and set from
 * the command line through the same form, and the unattended run turns the result of Create into
 * the exit status.
 */
#include "platform/ui/Application.h"
#include "utilities/dayseed/engine/DayNamesFile.h"
#include "utilities/dayseed/engine/DayseedCommandLine.h"
#include "utilities/dayseed/windows/DayseedUnit.h"

#include <QCoreApplication>
#include <QPushButton>

#include <cstdio>

int main(int argc, char** argv)
{
    vui::Application application(argc, argv);
    application.SetTitle(QStringLiteral("Statutory Holidays"));
    const vdayseed::DayseedCommandLine line = vdayseed::ParseDayseedCommandLine(QCoreApplication::arguments().mid(1));

    TForm1 form;
    form.SetPath(line.path);
    form.SetHolidaySet(line.set);
    if (line.unattended) {
        // An unattended run never waits for anyone: it ends with a status saying how it went.
        if (!form.btnCreate->isEnabled()) {
            std::fprintf(stderr, "Day names table not found: %s\n", line.path.toLocal8Bit().constData());
            return static_cast<int>(vdayseed::DayseedExit::NoTable);
        }
        // Shown so the day label and progress bar can be seen while Create works;
        // application.Run() is not reached on this path.
        form.show();
        return static_cast<int>(form.Create(true));
    }
    application.SetMainForm(&form);
    return application.Run();
}
