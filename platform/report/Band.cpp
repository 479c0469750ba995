/*
 * Finds a band's components by name, ignoring case, and takes them out by address, handing
 * ownership to the caller.
 */
#include "platform/report/Band.h"

namespace vrep {

Component* Band::FindComponent(const QString& name) const
{
    for (const auto& component : m_components)
        if (component->Name().compare(name, Qt::CaseInsensitive) == 0)
            return component.get();
    return nullptr;
}

std::unique_ptr<Component> Band::Remove(const Component& component)
{
    for (auto it = m_components.begin(); it != m_components.end(); ++it) {
        if (it->get() == &component) {
            // Moved out before the erase, which would otherwise destroy the component.
            std::unique_ptr<Component> taken = std::move(*it);
            m_components.erase(it);
            return taken;
        }
    }
    return nullptr;
}

} // namespace vrep
