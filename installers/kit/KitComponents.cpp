/*
 * Names, finds and frees the components of a script, which destroys those it still holds when it
 * goes itself. Names are compared without regard to letter case.
 */
#include "installers/kit/KitComponents.h"

#include <algorithm>

namespace vkit {

TComponent::TComponent(TScript& owner) : m_owner(owner)
{
}

bool TComponent::SetName(const QString& name)
{
    if (name.trimmed().isEmpty())
        return false;
    const TComponent* holder = m_owner.FindComponent(name);
    // A component may take its own name again, for instance to change only its letter case.
    if (holder && holder != this)
        return false;
    m_name = name;
    return true;
}

TScript::~TScript()
{
    while (!m_components.empty()) {
        std::unique_ptr<TComponent> last = std::move(m_components.back());
        m_components.pop_back();
        last.reset(); // the others may still look it up while it goes
    }
}

void TScript::Free(TComponent& component)
{
    const auto found = std::find_if(m_components.begin(), m_components.end(),
                                    [&](const std::unique_ptr<TComponent>& held) { return held.get() == &component; });
    if (found == m_components.end())
        return;
    // Taken out of the list before it is destroyed at the end of this function, so a lookup made
    // from its destructor does not find it.
    std::unique_ptr<TComponent> freed = std::move(*found);
    m_components.erase(found);
}

TComponent* TScript::FindComponent(const QString& name) const
{
    for (const auto& component : m_components) {
        if (QString::compare(component->Name(), name, Qt::CaseInsensitive) == 0)
            return component.get();
    }
    return nullptr;
}

} // namespace vkit
