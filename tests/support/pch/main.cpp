// The executable the suites' precompiled headers are compiled for; it is never run.
int main() { return 0; }
