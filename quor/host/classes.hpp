// The component model the library's classes build on: `TObject` (class name), `TPersistent`
// (Assign/AssignTo), `TComponent` (owner, Name, Tag) and the notify event.
//
//   TComponent owner(nullptr);
//   auto* child = new TComponent(&owner);   // freed by `owner`, or earlier by the caller
//   child->SetName(u"grid1");
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "quor/host/strings.hpp"

namespace quor {

// Root of the class tree; every class reports its own name.
class TObject {
 public:
  virtual ~TObject() = default;
  virtual String ClassName() const { return u"TObject"; }
};

// Event fired with the object that changed: tested for emptiness before each call.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// An object whose contents can be copied from another object.
class TPersistent : public TObject {
 public:
  String ClassName() const override { return u"TPersistent"; }
  // Copies `Source` into this object. The default asks `Source` to AssignTo this object and
  // raises EConvertError "Cannot assign a <source class> to a <this class>" when it cannot
  // (a null `Source` reads as "nil").
  virtual void Assign(TPersistent* Source);

 protected:
  // Copies this object into `Dest`; the default raises the same EConvertError.
  virtual void AssignTo(TPersistent* Dest);
  // Raises EConvertError "Cannot assign a <source class> to a <dest class>".
  [[noreturn]] static void AssignError(const TPersistent* Source, const TPersistent* Dest);
};

// A persistent object with an owner: the owner deletes its components when it is deleted; a
// component deleted earlier leaves its owner's list. Not copyable.
class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  String ClassName() const override { return u"TComponent"; }

  TComponent* Owner() const { return owner_; }
  const String& Name() const { return name_; }
  void SetName(const String& NewName) { name_ = NewName; }
  intptr_t Tag() const { return tag_; }
  void SetTag(intptr_t NewTag) { tag_ = NewTag; }

  // The components this one owns, in the order they were created.
  int ComponentCount() const { return int(components_.size()); }
  TComponent* Components(int Index) const { return components_.at(size_t(Index)); }

 private:
  void Remove(TComponent* c);

  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  String name_;
  intptr_t tag_ = 0;
};

}  // namespace quor
