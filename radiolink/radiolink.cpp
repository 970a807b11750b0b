#include "radiolink.h"

extern "C" RADIOLINK_API int radiolink_library_version(void) { return (1 << 16) | (0 << 8) | 0; }
