/*
 * Pops owned components from the back, so the last created dies first.
 */
#include "platform/components/TComponent.h"

TComponent::~TComponent() { DestroyComponents(); }

void TComponent::DestroyComponents() {
  while (!owned_.empty()) owned_.pop_back();
}
