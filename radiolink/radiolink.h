#pragma once
// The receiver firmware-update library's C interface.

#if defined(RADIOLINK_BUILD)
#define RADIOLINK_API __attribute__((visibility("default")))
#else
#define RADIOLINK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Version of this library, packed as major << 16 | minor << 8 | patch.
RADIOLINK_API int radiolink_library_version(void);

#ifdef __cplusplus
}
#endif
