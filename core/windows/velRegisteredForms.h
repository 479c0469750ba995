#pragma once

#include "components/toolbar/mxToolBarTypes.h"

#include <QString>

#include <functional>

class QAction;
class QObject;
class QWidget;
class moxToolBar;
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

// Whether the run's registry holds the class.
bool WindowClassAvailable(const QString& className);

// What leads to a window not built yet is disabled and carries the hint "Not available yet": the
// command or button is enabled only while its class is registered and allowed (when given) says
// yes, and follows later registrations by itself. Its own hint comes back once the class is there.
void EnableWhenRegistered(QAction& command, const QString& className, std::function<bool()> allowed = {});
void EnableWhenRegistered(QWidget& button, const QString& className, std::function<bool()> allowed = {});
// The toolbar's form of it: the buttons of opening (Zoom In, Insert/New) taken out of enabled, with
// the hint "Not available yet", while the class is not registered, and given their own hints back
// once it is. An empty class leaves the buttons enabled as given, with their own hints.
moxToolBarButtonSet OfferRegistered(moxToolBar& toolBar, moxToolBarButtonSet enabled, const QString& className,
                                    moxToolBarButtonSet opening);
// For a state worked out elsewhere (a toolbar's button set): update runs now and after every change
// of the registry, while owner lives.
void FollowRegistry(QObject& owner, std::function<void()> update);
