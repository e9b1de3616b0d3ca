// The maker's base exception class; it carries a message only.
#pragma once

#include "platform/system/Exceptions.h"

class VynException : public Exception {
public:
    using Exception::Exception;
};
