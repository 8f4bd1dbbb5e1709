/*
 * Destroys the owned components one at a time, the last one first.
 */
#include "platform/forms/TComponent.h"

TComponent::~TComponent() {
  while (!owned_.empty()) owned_.pop_back();
}
