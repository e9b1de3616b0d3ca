// The platform's exception classes: every failure carries a message text only.
// Includes only Types.h and the standard library.
#pragma once

#include <exception>

#include "platform/system/Types.h"

// The base exception class; what() gives the message as UTF-8.
class Exception : public std::exception {
public:
    explicit Exception(String message);
    explicit Exception(const char* utf8Message);
    const String& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    String message_;
    std::string utf8_;
};

// The platform's own failures, each a class of its own so callers can tell them apart.
class EFOpenError : public Exception {
    using Exception::Exception;
};
class EFCreateError : public EFOpenError {
    using EFOpenError::EFOpenError;
};
class EInOutError : public Exception {
    using Exception::Exception;
};
class EReadError : public EInOutError {
    using EInOutError::EInOutError;
};
class EWriteError : public EInOutError {
    using EInOutError::EInOutError;
};
class EConvertError : public Exception {
    using Exception::Exception;
};
class EOutOfResources : public Exception {
    using Exception::Exception;
};
class EOutOfMemory : public Exception {
    using Exception::Exception;
};
class EListError : public Exception {
    using Exception::Exception;
};
class EInvalidOperation : public Exception {
    using Exception::Exception;
};
