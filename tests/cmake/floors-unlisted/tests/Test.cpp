int Test() { return 0; }
