/*
 * Builds an Exception and keeps a UTF-8 copy of the message for what().
 */
#include "quor/host/exceptions.hpp"

#include <utility>

namespace quor {

Exception::Exception(String message) : message_(std::move(message)), utf8_(ToUtf8(message_)) {}

}  // namespace quor
