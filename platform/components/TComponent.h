#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/components/TObject.h"

// The base of every component: a form, a control, or a non-visual part such as the port
// component. An owner destroys the components it owns when it is destroyed, the last created
// first, so form code never deletes anything itself.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner) : owner_(owner) {}
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }

  // Creates a T owned by this component: T's constructor takes the owner first.
  template <class T, class... Args>
  T& Create(Args&&... args) {
    auto component = std::make_unique<T>(this, std::forward<Args>(args)...);
    T& created = *component;
    owned_.push_back(std::move(component));
    return created;
  }

  std::string Name;
  int Tag = 0;

 protected:
  // Destroys the owned components now, the last created first. A derived class whose members
  // the owned components still need calls this from its own destructor.
  void DestroyComponents();

 private:
  TComponent* owner_;
  std::vector<std::unique_ptr<TComponent>> owned_;
};
