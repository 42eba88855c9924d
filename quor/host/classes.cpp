/*
 * Implements the default copy chain and component ownership. Assign hands the copy to the source's
 * AssignTo, and the base AssignTo always raises EConvertError, so only a subclass override makes
 * it succeed. A component joins its owner's list when it is built; when it is destroyed it first
 * deletes its own components, then leaves its owner's list.
 */
#include "quor/host/classes.hpp"

#include <algorithm>

#include "quor/host/exceptions.hpp"

namespace quor {

void TPersistent::Assign(TPersistent* Source) {
  // AssignError never returns, so a null Source never reaches the AssignTo call.
  if (Source == nullptr) AssignError(Source, this);
  Source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* Dest) { AssignError(this, Dest); }

void TPersistent::AssignError(const TPersistent* Source, const TPersistent* Dest) {
  const String from = Source != nullptr ? Source->ClassName() : String(u"nil");
  const String to = Dest != nullptr ? Dest->ClassName() : String(u"nil");
  throw EConvertError(u"Cannot assign a " + from + u" to a " + to);
}

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
  if (owner_ != nullptr) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  // Delete owned components last-first; each removes itself from our list as it goes.
  while (!components_.empty()) delete components_.back();
  // Reached only after the children are gone, so the owner's list loses just this entry.
  if (owner_ != nullptr) owner_->Remove(this);
}

void TComponent::Remove(TComponent* c) {
  auto it = std::find(components_.begin(), components_.end(), c);
  if (it != components_.end()) components_.erase(it);
}

}  // namespace quor
