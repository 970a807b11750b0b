const char* const kName = "beta";
