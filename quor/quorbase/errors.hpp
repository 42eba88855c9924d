// The library's exception classes and the message convention they share: a component puts
// `Component "<Name>": ` before its text, the string grid `Class TStringArray: `, free
// functions raise the plain text.
//
//   try { ... } catch (const EQUORError& e) { e.Message(); }   // catches every library error
//   RaiseComponentError<EQUORColArrayError>(this, u"not enough memory on heap");
//     // message: Component "ColArray1": not enough memory on heap
#pragma once

#include "quor/host/classes.hpp"
#include "quor/host/exceptions.hpp"
#include "quor/host/strings.hpp"

namespace quor {

#define QUOR_DECLARE_ERROR(Name, Base) \
  class Name : public Base {           \
   public:                             \
    using Base::Base;                  \
  };

QUOR_DECLARE_ERROR(EQUORError, Exception)                // base of every error of the library
QUOR_DECLARE_ERROR(EQUORColArrayError, EQUORError)       // the color array
QUOR_DECLARE_ERROR(EQUORStringlError, EQUORError)        // the pattern matcher
QUOR_DECLARE_ERROR(EQUORDStructError, EQUORError)        // the data structures
QUOR_DECLARE_ERROR(EQUORFileSysError, EQUORError)        // file-system services
QUOR_DECLARE_ERROR(EQUORCpuIdError, EQUORError)          // CPU identification

#undef QUOR_DECLARE_ERROR

// `Component "<Name>": <Text>`, with the component's name inserted as it is (also when it is
// empty; a null component reads as an empty name).
String ComponentMessage(const TComponent* C, const String& Text);

// `Class <ClassName>: <Text>`, the form the string grid uses.
String ClassMessage(const String& ClassName, const String& Text);

// Raises `E` with `ComponentMessage(C, Text)`.
template <typename E>
[[noreturn]] void RaiseComponentError(const TComponent* C, const String& Text) {
  throw E(ComponentMessage(C, Text));
}

// Raises `E` with `ClassMessage(ClassName, Text)`.
template <typename E>
[[noreturn]] void RaiseClassError(const String& ClassName, const String& Text) {
  throw E(ClassMessage(ClassName, Text));
}

}  // namespace quor
