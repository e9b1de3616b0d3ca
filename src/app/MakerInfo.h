// The maker's settings the program shows or opens: kept here once, so the settings panel and
// anything else that names the maker agree. Includes only Types.h.
#pragma once

#include "platform/system/Types.h"

// Opened by the settings panel's "Visit Hearthplay" button.
inline const String MakerHomePage = u"https://www.hearthplay.example/index.html";
