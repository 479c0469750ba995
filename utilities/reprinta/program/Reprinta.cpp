/*
 * Runs the report archive window, handing it the arguments after the program name before the event
 * loop starts.
 */
#include "platform/ui/Application.h"
#include "utilities/reprinta/windows/ReprintaUnit.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    vui::Application application(argc, argv);
    application.SetTitle(QString::fromLatin1(TRAFPrinter::ProgramName));
    TRAFPrinter form;
    application.SetMainForm(&form);
    form.Start(QCoreApplication::arguments().mid(1));
    return application.Run();
}
