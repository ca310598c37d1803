// The user's language as a Windows language id (0x0804 Chinese PRC, 0x0409 English US...).
#pragma once

#include <cstdint>

/** The language id of the system locale; a locale without one in the table gives 0x0409. */
uint16_t GetUserDefaultLangID();
