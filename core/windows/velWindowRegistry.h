#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vui {
class Form;
}

// The class of the report window, which runs every report class.
inline constexpr char GeneralReportWindowClass[] = "TmogGeneralReportForm";

// What the user is told of a window or report whose class is not registered.
inline constexpr char NotAvailableYetText[] = "Not available yet";

// A list window with a current and a history mode; the control panel sets the mode just before
// it shows the window.
class TCurrentOnlySwitch {
public:
    virtual ~TCurrentOnlySwitch() = default;
    virtual void SetCurrentOnly(bool currentOnly) = 0;
};

// The report parameters the report window receives as its launch data (TFormLaunchInfo::Data
// points to one). The reporting subsystem's parameter component derives from it; the control
// panel's own parameters carry only the class.
class TReportParameters {
public:
    virtual ~TReportParameters() = default;
    QString ReportClass;
};

// A report interface object: it builds its report parameters and opens the report window for the
// calling form.
class TReportInterface {
public:
    virtual ~TReportInterface() = default;
    virtual void RunReport(vui::Form& caller) = 0;
};

// The report interface of a register that reports either its open or its posted rows.
class TRegisterModeSwitch {
public:
    virtual ~TRegisterModeSwitch() = default;
    virtual void SetRegisterMode(int mode) = 0;
};

// The window and report interface classes the control panel can open, by class name. The
// subsystems register theirs at start-up; a class not registered is not built yet, and what
// would open it is offered as not available.
class TWindowRegistry final {
public:
    TWindowRegistry() = default;
    TWindowRegistry(const TWindowRegistry&) = default;
    // The run's registry replaced (a test putting it back) tells its watchers as a registration does.
    TWindowRegistry& operator=(const TWindowRegistry& other);

    using FormFactory = std::function<std::unique_ptr<vui::Form>()>;
    // The interface object is made for its owner form with the selector switch of its range palette.
    using ReportInterfaceFactory =
        std::function<std::unique_ptr<TReportInterface>(vui::Form& owner, int selectorSwitch)>;

    // A later registration of the same name replaces the earlier one. Raises std::invalid_argument
    // for an empty name or factory.
    void RegisterWindowClass(const QString& className, FormFactory factory);
    void RegisterReportInterface(const QString& className, ReportInterfaceFactory factory);
    // A report class whose data views and layouts the program ships; the report window runs it.
    void RegisterReportClass(const QString& reportClass);

    bool HasWindowClass(const QString& className) const;
    // The registered window classes, sorted.
    QStringList WindowClassNames() const;
    bool HasReportInterface(const QString& className) const;
    // Letter case ignored, as the layouts and data views compare classes.
    bool HasReportClass(const QString& reportClass) const;
    // nullptr for a class not registered.
    std::unique_ptr<vui::Form> CreateForm(const QString& className) const;
    std::unique_ptr<TReportInterface> CreateReportInterface(const QString& className, vui::Form& owner,
                                                            int selectorSwitch) const;

private:
    void Changed() const;

    QHash<QString, FormFactory> m_forms;
    QHash<QString, ReportInterfaceFactory> m_reportInterfaces;
    QSet<QString> m_reportClasses; // upper case
};

// The registry of the run, which the control panel of the program opens its windows through.
TWindowRegistry& WindowRegistry();

// Signals every change of the run's registry, so that what opens a class not registered yet
// becomes available by itself once it is.
class TWindowRegistryWatch final : public QObject {
    Q_OBJECT
signals:
    void Changed();
};
TWindowRegistryWatch& WindowRegistryWatch();
void RegisterWindowClass(const QString& className, std::function<std::unique_ptr<vui::Form>()> factory);
void RegisterReportInterface(const QString& className, TWindowRegistry::ReportInterfaceFactory factory);
void RegisterReportClass(const QString& reportClass);
