#include "platform/report/Band.h"

namespace vrep {

Component* Band::FindComponent(const QString& name) const
{
    for (const auto& component : m_components)
        if (component->Name().compare(name, Qt::CaseInsensitive) == 0)
            return component.get();
    return nullptr;
}

} // namespace vrep
