#pragma once
/// An open scene: the objects it owns, in creation order, and its root objects in sibling order.

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Component;

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    const std::vector<GameObject*>& roots() const { return roots_; }
    /// Every live object, in creation order.
    void GetObjects(std::vector<GameObject*>& out) const;
    size_t objectCount() const;

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Loop;

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // owner, creation order
    std::vector<GameObject*> roots_;                    // hierarchy order of root objects
    // For each per-frame hook, the components that have it with their objects, in creation order of the
    // objects and then of their components: what the frame walks. Rebuilt by Framed() once stale (a hooked
    // component added, objects moved in or out, or freed; a component is only ever freed with its object),
    // which only the frame calls, before a walk.
    struct FramedCall {
        GameObject* object;
        Component* component;
    };
    std::array<std::vector<FramedCall>, 3> framed_;  // by hook: list h for the hook 1 << h
    bool framedStale_ = true;
    const std::vector<FramedCall>& Framed(unsigned char hook);
};

}  // namespace engine
