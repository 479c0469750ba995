#pragma once

#include <QString>

struct TFormLaunchInfo;
struct TFormLaunchOptions;

// The launchers of velGeneralSupport for a form known only by its class name in the window
// registry. A class not registered yet opens nothing: the user is told "Not available yet".

// nullptr also when the launcher brought an open form forward or had no window menu.
TFormLaunchInfo* ShowRegisteredFormInWindowMenu(const QString& className, const TFormLaunchOptions& options);
// The form's Result; -1 when nothing was shown.
int ShowRegisteredModalForm(const QString& className, const TFormLaunchOptions& options);
// ShowModalDetailForm for a registered class.
int ShowRegisteredModalDetailForm(const QString& className, const TFormLaunchOptions& options);
