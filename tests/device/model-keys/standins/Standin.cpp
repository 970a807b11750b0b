const char* const kName = "alpha";
