/*
 * Keeps three lookup tables, for window factories, report interface factories and report class
 * names, and makes windows and report interfaces from the first two on request. The free functions
 * at the end register into one registry shared by the run, while other instances can be filled and
 * copied on their own. A change to the shared registry is followed by a signal from its watch
 * object; a change to another instance is silent.
 */
#include "core/windows/velWindowRegistry.h"

#include "platform/ui/Form.h"

#include <stdexcept>
#include <utility>

namespace {

// Called before a table is touched, so a refused registration leaves the registry unchanged and
// sends no signal.
void CheckRegistration(const QString& className, bool hasFactory)
{
    if (className.isEmpty())
        throw std::invalid_argument("A window class needs a name");
    if (!hasFactory)
        throw std::invalid_argument("The class " + className.toStdString() + " needs a factory");
}

} // namespace

TWindowRegistry& TWindowRegistry::operator=(const TWindowRegistry& other)
{
    // Assigning a registry to itself changes nothing, so it must not signal either.
    if (this != &other) {
        m_forms = other.m_forms;
        m_reportInterfaces = other.m_reportInterfaces;
        m_reportClasses = other.m_reportClasses;
        Changed();
    }
    return *this;
}

void TWindowRegistry::Changed() const
{
    // Identity is decided by address: a copy holding the same entries is still not the run's
    // registry.
    if (this == &WindowRegistry())
        emit WindowRegistryWatch().Changed();
}

void TWindowRegistry::RegisterWindowClass(const QString& className, FormFactory factory)
{
    CheckRegistration(className, static_cast<bool>(factory));
    m_forms.insert(className, std::move(factory));
    Changed();
}

void TWindowRegistry::RegisterReportInterface(const QString& className, ReportInterfaceFactory factory)
{
    CheckRegistration(className, static_cast<bool>(factory));
    m_reportInterfaces.insert(className, std::move(factory));
    Changed();
}

void TWindowRegistry::RegisterReportClass(const QString& reportClass)
{
    // Report classes have no factory, so only the name is checked.
    CheckRegistration(reportClass, true);
    // HasReportClass folds its argument the same way; both must keep to upper case or lookups
    // would miss.
    m_reportClasses.insert(reportClass.toUpper());
    Changed();
}

QStringList TWindowRegistry::WindowClassNames() const
{
    // QHash returns its keys in no fixed order.
    QStringList names = m_forms.keys();
    names.sort();
    return names;
}

bool TWindowRegistry::HasWindowClass(const QString& className) const
{
    return m_forms.contains(className);
}

bool TWindowRegistry::HasReportInterface(const QString& className) const
{
    return m_reportInterfaces.contains(className);
}

bool TWindowRegistry::HasReportClass(const QString& reportClass) const
{
    return m_reportClasses.contains(reportClass.toUpper());
}

std::unique_ptr<vui::Form> TWindowRegistry::CreateForm(const QString& className) const
{
    const auto factory = m_forms.constFind(className);
    // Nothing is cached here: the factory runs again on each call.
    return factory == m_forms.cend() ? nullptr : (*factory)();
}

std::unique_ptr<TReportInterface> TWindowRegistry::CreateReportInterface(const QString& className, vui::Form& owner,
                                                                         int selectorSwitch) const
{
    const auto factory = m_reportInterfaces.constFind(className);
    return factory == m_reportInterfaces.cend() ? nullptr : (*factory)(owner, selectorSwitch);
}

TWindowRegistry& WindowRegistry()
{
    // Built on first use, so registrations made from static initialisers work whatever order those
    // run in.
    static TWindowRegistry registry;
    return registry;
}

TWindowRegistryWatch& WindowRegistryWatch()
{
    static TWindowRegistryWatch watch;
    return watch;
}

void RegisterWindowClass(const QString& className, std::function<std::unique_ptr<vui::Form>()> factory)
{
    WindowRegistry().RegisterWindowClass(className, std::move(factory));
}

void RegisterReportInterface(const QString& className, TWindowRegistry::ReportInterfaceFactory factory)
{
    WindowRegistry().RegisterReportInterface(className, std::move(factory));
}

void RegisterReportClass(const QString& reportClass)
{
    WindowRegistry().RegisterReportClass(reportClass);
}

#include "moc_velWindowRegistry.cpp"
