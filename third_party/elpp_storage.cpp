// The logger's process-wide storage, defined once for every program that links the logger.
#include <easylogging++.h>

INITIALIZE_EASYLOGGINGPP
