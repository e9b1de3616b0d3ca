// Exception construction: keeps the message and its UTF-8 form for what().
#include "platform/system/Exceptions.h"

#include "platform/system/Text.h"

Exception::Exception(String message) : message_(std::move(message)), utf8_(ToUtf8(message_)) {}

Exception::Exception(const char* utf8Message)
    : message_(FromUtf8(utf8Message)), utf8_(utf8Message) {}
