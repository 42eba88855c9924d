// The host error classes: `Exception`, the base of every error the library raises, and the
// conversion, input/output, stream, overflow, registry, system and variant errors.
//
//   try { StrToInt(u"12x"); }
//   catch (const Exception& e) { e.Message(); /* u"'12x' is not a valid integer value" */ }
#pragma once

#include <exception>
#include <string>

#include "quor/host/strings.hpp"

namespace quor {

// Carries a UTF-16 message; what() gives its UTF-8 form.
class Exception : public std::exception {
 public:
  explicit Exception(String message);
  const String& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  String message_;
  std::string utf8_;
};

// An error that also carries a numeric code (input/output errors, system errors).
class ECodedError : public Exception {
 public:
  ECodedError(String message, int error_code) : Exception(std::move(message)), ErrorCode(error_code) {}
  int ErrorCode;
};

#define QUOR_DECLARE_ERROR(Name, Base) \
  class Name : public Base {           \
   public:                             \
    using Base::Base;                  \
  };

QUOR_DECLARE_ERROR(EConvertError, Exception)    // conversions and the default Assign
QUOR_DECLARE_ERROR(EStreamError, Exception)     // stream failures
QUOR_DECLARE_ERROR(EReadError, EStreamError)    // ReadBuffer moved fewer bytes than asked
QUOR_DECLARE_ERROR(EWriteError, EStreamError)   // WriteBuffer moved fewer bytes than asked
QUOR_DECLARE_ERROR(EFOpenError, EStreamError)   // a file stream could not open its file
QUOR_DECLARE_ERROR(EFCreateError, EStreamError) // a file stream could not create its file
QUOR_DECLARE_ERROR(EIntOverflow, Exception)     // checked integer arithmetic overflowed
QUOR_DECLARE_ERROR(ERegistryException, Exception)
QUOR_DECLARE_ERROR(EVariantError, Exception)    // impossible variant conversion
QUOR_DECLARE_ERROR(EInOutError, ECodedError)    // text-file input/output; ErrorCode as below
QUOR_DECLARE_ERROR(EOSError, ECodedError)       // a failed system call; ErrorCode is errno

#undef QUOR_DECLARE_ERROR

// EInOutError codes: an errno value of the failed system call, or one of these.
enum TInOutCode : int {
  ioeFileNotAssigned = 102,  // no name assigned
  ioeFileNotOpen = 103,      // operation on a closed file
  ioeNotOpenForInput = 104,  // read on a file opened for writing
  ioeNotOpenForOutput = 105, // write on a file opened for reading
  ioeInvalidNumeric = 106,   // read integer found no valid number
  ioeReadPastEnd = 100,      // read past the end of the file
};

}  // namespace quor
