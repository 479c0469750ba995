#pragma once

#include "core/windows/velWindowRegistry.h"
#include "platform/ui/Form.h"

// An interface object (reporting/engine/velReportSupportInterfaceObjects.h) as the window registry
// and the control panel know it: a report interface whose RunReport opens the report window for
// the calling form.
template <class Object>
class TReportInterfaceOf final : public Object, public TReportInterface {
public:
    using Object::Object;
    void RunReport(vui::Form& caller) override { Object::RunReport(caller); }
};

template <class Object>
concept RegisterModeObject = requires(Object& object)
{
    object.SetRegisterMode(0);
};

// A register's interface object also takes the control panel's mode switch.
template <RegisterModeObject Object>
class TReportInterfaceOf<Object> final : public Object, public TReportInterface, public TRegisterModeSwitch {
public:
    using Object::Object;
    void RunReport(vui::Form& caller) override { Object::RunReport(caller); }
    void SetRegisterMode(int mode) override { Object::SetRegisterMode(mode); }
};
