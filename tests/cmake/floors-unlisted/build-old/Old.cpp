int Old() { return 0; }
