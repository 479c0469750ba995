#pragma once

#include <QString>
#include <QStringList>

class moxTable;

// The "Report Name" of every layout of the class that is not hidden, sorted; the class is compared
// without regard to case. The layouts table keeps its current row and, afterwards, shows again.
QStringList ReportNamesOfClass(moxTable& layouts, const QString& reportClass);
// On the central data module's "ReportLayouts.DB".
QStringList ReportNamesOfClass(const QString& reportClass);

// Money printed by "%m" in the program's regional currency format, the one the windows show.
void UseRegionalMoneyInReports();
