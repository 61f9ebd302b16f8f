/*
 * Builds, tears down and extends an object that owns its components and puts its transform first;
 * once the object has a world, changes to its active flag and new components are passed on to it.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace bp {

GameObject::GameObject(std::string objectName) : GameObject(std::move(objectName), 1) {}

GameObject::GameObject(std::string objectName, size_t componentCount) : name(std::move(objectName)) {
  components_.reserve(componentCount);
  auto t = std::make_unique<Transform>();
  t->gameObject_ = this;
  t->transform_ = t.get();
  transform_ = t.get();
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Components go before the object; the transform (first) goes last.
  while (components_.size() > 1) components_.pop_back();
  components_.clear();
}

void GameObject::SetTag(std::string tag) { tag_ = std::move(tag); }

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  if (world_) world_->UpdateActivation(this);
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  // The back pointers are set before the world hears of the component, so code run during
  // registration can already reach its object and transform.
  raw->gameObject_ = this;
  raw->transform_ = transform_;
  components_.push_back(std::move(component));
  if (world_) world_->RegisterComponent(this, raw);
}

}  // namespace bp
