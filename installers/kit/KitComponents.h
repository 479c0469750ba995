#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace vkit {

// Anything the kit passes around as an object: components and the parameter objects of its calls.
class TKitObject {
public:
    virtual ~TKitObject() = default;
};

class TScript;

// A named part of an install script, owned by its script.
class TComponent : public TKitObject {
public:
    explicit TComponent(TScript& owner);
    TScript& Owner() const { return m_owner; }
    QString Name() const { return m_name; }
    // False when another component of the script holds the name (or it is blank).
    virtual bool SetName(const QString& name);
    // Runs once the script holds the component: the creation rules that need the finished object.
    virtual void Created(const QString& name) { SetName(name); }

private:
    TScript& m_owner;
    QString m_name;
};

// The script form: it owns its components, frees them last made first, and holds one instance of
// every standard path specifier once an install component is on it. Install projects build their
// script in code, through the components' setters.
class TScript final {
public:
    TScript() = default;
    ~TScript();
    TScript(const TScript&) = delete;
    TScript& operator=(const TScript&) = delete;

    template <typename T, typename... Args>
    T& Create(const QString& name, Args&&... args)
    {
        auto component = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& made = *component;
        m_components.push_back(std::move(component));
        made.Created(name);
        return made;
    }
    // Frees one component now (a script editor's delete).
    void Free(TComponent& component);

    TComponent* FindComponent(const QString& name) const;
    const std::vector<std::unique_ptr<TComponent>>& Components() const { return m_components; }

private:
    std::vector<std::unique_ptr<TComponent>> m_components;
};

} // namespace vkit
